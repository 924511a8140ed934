// The workstation's side: TNetConnection against a real flx-appserver, and CheckResultServ.
#include <gtest/gtest.h>
#include "services/Session.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/appserver/AppServerFixture.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"

namespace flx_test {
namespace {

using services::CheckResultServ;
using services::Session;
using services::TNetConnection;

// The arguments a call writes as text read back as the same values, whatever they hold.
TEST(CallArguments, WrittenAsTextReadBackTheSame) {
    // The values are ones a careless writer would spoil: the quote, backslash, line break and
    // control character need escapes, the empty string must stay a string, and 0.1 + 0.2 is
    // 0.30000000000000004, which shortened to 0.3 would read back as another number.
    const std::vector<services::TNetArg> args = {
        std::string("01"), std::string("aspas \" barra \\ nova\nlinha \x01 çãé 😀"), std::string(),
        46203.0, 1234.56, -0.1, 1e300, 0.1 + 0.2, 3.5e19,
        json{{"fields", json::array({json{{"name", "A"}}})}, {"changes", json::array()}}};
    const json read = json::parse(TNetConnection::ParamsText(args));
    ASSERT_EQ(read.size(), args.size());
    // The expected values also pass through dump and parse, so both sides have been JSON text once
    // before they are compared.
    const json expected = json::parse(json(json::array({"01", "aspas \" barra \\ nova\nlinha \x01 çãé 😀", "", 46203.0, 1234.56,
                                                          -0.1, 1e300, 0.1 + 0.2, 3.5e19})).dump());
    for (std::size_t i = 0; i + 1 < args.size(); ++i) EXPECT_EQ(read[i], expected[i]) << i;
    EXPECT_EQ(read.back(), std::get<json>(args.back()));
    EXPECT_EQ(TNetConnection::ParamsText({}), "[]");
}

class NetConnection : public ::testing::Test {
protected:
    void SetUp() override {
        seed_fixture(db_.conn());
        server_ = std::make_unique<ServerProcess>(db_.url());
        headless_ = vcl::InstallHeadless();
        Session().OperatorCode = "ana";
        Session().OperatorPassword = ana_password;
        Session().WebURL = "127.0.0.1";
        Session().WebPort = server_->port();
        Session().WebSecurity = {"", true};  // the test server on loopback
        // The address is copied from the session at each connect, not once here, so a test sets
        // Session().WebPort and reopens to reach another server. The count tells a new connect
        // from a call that reused the open connection.
        net_.BeforeConnect = [this](TNetConnection& c) {
            ++connects_;
            c.Host = Session().WebURL;
            c.Port = Session().WebPort;
        };
    }
    void TearDown() override { Session().Logout(); }

    json dates_of_june() {
        return CheckResultServ(net_.AppServer("GetDataData", {std::string("01"), ole::jun01, ole::jun30}), true, 0);
    }
    // A port on which nothing listens any more.
    int dead_port() {
        // A real server is started only to obtain a usable port number; stopping it leaves that
        // port without a listener.
        ServerProcess gone(db_.url());
        const int port = gone.port();
        gone.stop();
        return port;
    }

    // Members are destroyed in reverse order, so the server process goes before the database whose
    // address it was given.
    TestDb db_;
    std::unique_ptr<ServerProcess> server_;
    vcl::HeadlessSet headless_;
    TNetConnection net_;
    int connects_ = 0;
};

TEST_F(NetConnection, BeforeConnectRunsAtEveryConnectSoANewPortTakesEffect) {
    net_.Open();
    ASSERT_TRUE(net_.Connected());
    EXPECT_EQ(dates_of_june()["rows"].size(), 2u);
    net_.Close();
    EXPECT_FALSE(net_.Connected());

    ServerProcess other(db_.url());
    Session().WebPort = other.port();
    // With the first server gone, the two dates can only come from the new port; both servers read
    // the same database, so the answer is unchanged.
    server_->stop();
    // A call on a closed connection connects first, to the port set now.
    EXPECT_EQ(dates_of_june()["rows"].size(), 2u);
    EXPECT_TRUE(net_.Connected());
    EXPECT_EQ(net_.Port, other.port());
    EXPECT_EQ(connects_, 2);
    // Calls on an open connection do not connect again.
    dates_of_june();
    EXPECT_EQ(connects_, 2);
}

TEST_F(NetConnection, AFailedConnectIsReportedOrRaisedAndLeavesItDisconnected) {
    Session().WebPort = dead_port();
    const std::string text = "Não foi possível conectar ao servidor de aplicação em 127.0.0.1:" +
                             std::to_string(Session().WebPort) + ".";
    net_.ThrowException = false;
    net_.Open();
    EXPECT_FALSE(net_.Connected());
    EXPECT_EQ(headless_.dialogs->Errors(), std::vector<std::string>{text});
    // A call then tries to connect again; having reported it, it ends silently.
    EXPECT_THROW(net_.AppServer("GetDataData", {std::string("01"), ole::jun01, ole::jun30}), vcl::EAbort);
    // One dialog from Open and one from the call's own attempt; the raised error below must add
    // none.
    EXPECT_EQ(headless_.dialogs->Errors().size(), 2u);

    net_.ThrowException = true;
    // The EAbort handler comes first so that a silent abort is told apart from an error with a
    // text; after the general handler it might not be reached.
    try {
        net_.Open();
        FAIL() << "no error raised";
    } catch (const vcl::EAbort&) {
        FAIL() << "a silent abort instead of the error";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.what(), text);
    }
    EXPECT_FALSE(net_.Connected());
    EXPECT_EQ(headless_.dialogs->Errors().size(), 2u);
}

TEST_F(NetConnection, AServerWithoutTheObjectIsNoConnection) {
    // A server does answer on this port, so Open has to fail over the object's name, not over the
    // network.
    net_.ServerName = "FLX00900.rdmOutro";
    EXPECT_THROW(net_.Open(), vcl::Exception);
    EXPECT_FALSE(net_.Connected());
}

TEST_F(NetConnection, CheckResultServRaisesTheTextTheUserShouldSee) {
    // The reply comes as a function so that the call itself runs inside the try: an exception from
    // AppServer counts as well as one from CheckResultServ.
    auto message_of = [&](const std::function<json()>& reply) -> std::string {
        try {
            CheckResultServ(reply(), true, 0);
        } catch (const vcl::Exception& e) {
            return e.what();
        }
        return "(no error)";
    };
    auto get = [&](const std::string& company) {
        return [&, company] { return net_.AppServer("GetDataData", {company, ole::jun01, ole::jun30}); };
    };
    net_.Open();
    EXPECT_EQ(message_of(get("01")), "(no error)");
    Session().OperatorCode = "rui";
    Session().OperatorPassword = rui_password;
    net_.Close();
    EXPECT_EQ(message_of(get("02")), "Empresa não relacionada ao operador logado.");
    Session().OperatorPassword = "errada";
    net_.Close();
    EXPECT_EQ(message_of(get("01")), "Operador ou senha inválidos.");

    server_->stop();
    // A server lost after the connect gives a different text from a connect that fails, and the
    // connection ends up closed.
    EXPECT_EQ(message_of(get("01")), "Não foi possível comunicar com o servidor de aplicação.");
    EXPECT_FALSE(net_.Connected());

    // Null, an array, and an object with neither result nor error must all end in the same
    // readable text, not in a JSON library error.
    for (const json& unreadable : {json(nullptr), json::array(), json::parse(R"({"jsonrpc":"2.0","id":1})")})
        EXPECT_EQ(message_of([&] { return unreadable; }), "Resposta inválida do servidor de aplicação.");
}

TEST_F(NetConnection, CheckResultServWithoutRaisingReportsTheFailure) {
    const json failed = {{"jsonrpc", "2.0"}, {"id", 1}, {"error", {{"code", -32002}, {"message", "Alterado."}}}};
    // Without raising, a failure shows its message in a dialog and returns null, so a caller has
    // to test for null before using the result.
    EXPECT_TRUE(CheckResultServ(failed, false, 0).is_null());
    EXPECT_EQ(headless_.dialogs->Errors(), std::vector<std::string>{"Alterado."});
    const json fine = {{"jsonrpc", "2.0"}, {"id", 1}, {"result", {{"applied", 1}}}};
    EXPECT_EQ(CheckResultServ(fine, false, 0), json({{"applied", 1}}));
}

}  // namespace
}  // namespace flx_test
