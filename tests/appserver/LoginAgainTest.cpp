// Credentials refused in the middle of a session: the workstation's connection knows the refusal
// by its code, asks the login again through its handler and sends the call once more with the
// new credentials; without a handler, or when the user gives up, the call fails as it always did.
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>
#include "db/Operators.h"
#include "services/Session.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/appserver/AppServerFixture.h"
#include "vcl/Exceptions.h"

namespace flx_test {
namespace {

using services::Session;
using services::TNetConnection;

const std::string new_password = "ana-N0va#senha";
const std::string refused_text = "Operador ou senha inválidos.";

class LoginAgain : public AppServerTest {
protected:
    void SetUp() override {
        AppServerTest::SetUp();
        if (IsSkipped()) return;
        Session().OperatorCode = "ana";
        Session().OperatorPassword = ana_password;
        net_.Host = "127.0.0.1";
        net_.Port = port();
    }
    void TearDown() override {
        TNetConnection::SetLoginAgain({});
        Session().Logout();
        AppServerTest::TearDown();
    }
    // The handler a host would install: counts the times it is asked and answers as told.
    void answer_with(std::function<bool()> answer) {
        TNetConnection::SetLoginAgain([this, answer = std::move(answer)] {
            ++asked_;
            return answer();
        });
    }
    void change_password() {
        conn().execute("UPDATE OPERADOR SET DSSENHAHASH = :H WHERE CDOPERADOR = 'ana'",
                       {{"H", db::hash_password(new_password)}});
    }
    json month_count(TNetConnection& net) { return net.AppServer("GetDataMes", {std::string("C001"), std::string("01"), ole::jun05}); }
    static int code_of(const json& reply) { return reply.at("error").at("code").get<int>(); }
    static std::string text_of(const json& reply) {
        try {
            services::CheckResultServ(reply, true, 0);
        } catch (const vcl::Exception& e) {
            return e.what();
        }
        return "(no error)";
    }

    TNetConnection net_;
    int asked_ = 0;
};

TEST_P(LoginAgain, AChangedPasswordAsksOnceAndTheCallGoesThroughWithTheNewOne) {
    ASSERT_FALSE(month_count(net_).contains("error"));
    change_password();
    answer_with([] {
        Session().OperatorPassword = new_password;
        return true;
    });
    const json reply = month_count(net_);
    EXPECT_FALSE(reply.contains("error")) << reply.dump();
    EXPECT_EQ(asked_, 1);
    // Every connection goes on with the new credentials, without asking again.
    TNetConnection other;
    other.Host = net_.Host;
    other.Port = net_.Port;
    EXPECT_FALSE(month_count(other).contains("error"));
    EXPECT_FALSE(month_count(net_).contains("error"));
    EXPECT_EQ(asked_, 1);
}

// A change is sent again with its Idempotency-Key; the refused sending applied nothing, so the
// second applies it, once.
TEST_P(LoginAgain, ARefusedChangeIsAppliedOnceAfterTheNewLogin) {
    change_password();
    answer_with([] {
        Session().OperatorPassword = new_password;
        return true;
    });
    const auto before = all_entries(conn());
    const json reply = net_.AppServer("DeletaClienteData", {std::string("01"), ole::jun05});
    EXPECT_EQ(text_of(reply), "(no error)") << reply.dump();
    EXPECT_EQ(asked_, 1);
    EXPECT_LT(all_entries(conn()).size(), before.size());
}

TEST_P(LoginAgain, WithoutANewLoginTheCallFailsAsItAlwaysDid) {
    change_password();
    struct Case {
        const char* what;
        bool handler, answer, offered;
        int asked;
    };
    const Case cases[] = {
        {"no handler (a tool, a scenario)", false, false, true, 0},
        {"the user cancels", true, false, true, 1},
        {"the connection checks a login itself", true, true, false, 0},
    };
    for (const Case& c : cases) {
        asked_ = 0;
        if (c.handler) answer_with([&c] { return c.answer; });
        else TNetConnection::SetLoginAgain({});
        net_.OfferLoginAgain = c.offered;
        const json reply = month_count(net_);
        EXPECT_TRUE(TNetConnection::RefusedCredentials(reply)) << c.what << ": " << reply.dump();
        EXPECT_EQ(code_of(reply), -32009) << c.what;
        EXPECT_EQ(text_of(reply), refused_text) << c.what;
        EXPECT_EQ(asked_, c.asked) << c.what;
    }
}

// A login that still does not check is not asked for again within the same call.
TEST_P(LoginAgain, ANewLoginThatStillFailsIsSentOnceAndNotAskedAgain) {
    change_password();
    answer_with([] {
        Session().OperatorPassword = "ainda-errada";
        return true;
    });
    const json reply = month_count(net_);
    EXPECT_EQ(text_of(reply), refused_text);
    EXPECT_EQ(asked_, 1);
}

// One login is asked at a time: a call made while it is asked (a timer's) fails at once.
TEST_P(LoginAgain, ACallMadeWhileTheLoginIsAskedIsNotAskedAgain) {
    change_password();
    json inner;
    answer_with([&] {
        TNetConnection other;
        other.Host = net_.Host;
        other.Port = net_.Port;
        inner = month_count(other);
        return false;
    });
    EXPECT_TRUE(TNetConnection::RefusedCredentials(month_count(net_)));
    EXPECT_TRUE(TNetConnection::RefusedCredentials(inner)) << inner.dump();
    EXPECT_EQ(asked_, 1);
}

// Slowed down after wrong passwords (429) is no refusal of the credentials: nothing is asked,
// and the user sees the wait.
TEST_P(LoginAgain, AThrottledAnswerIsNoRefusal) {
    Session().OperatorPassword = "not-the-password";
    answer_with([] { return false; });
    int refused = 0, throttled = 0;
    for (int i = 0; i < 7; ++i) {
        const json reply = month_count(net_);
        const int code = code_of(reply);
        if (code == -32009) ++refused;
        if (code == -32008) {
            ++throttled;
            EXPECT_FALSE(TNetConnection::RefusedCredentials(reply));
            EXPECT_NE(text_of(reply).find("Muitas tentativas"), std::string::npos) << reply.dump();
        }
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(throttled, 2);
    EXPECT_EQ(asked_, 5);
}

FLX_INSTANTIATE_BACKENDS(LoginAgain);

// Something in front of the server (or a server of an earlier version) answering 401 without a
// JSON-RPC body is a refusal all the same, with the code the workstation knows it by.
TEST(LoginAgainInFront, ABare401IsARefusedCredential) {
    httplib::Server front;
    front.Post(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 401; });
    front.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    const int port = front.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { front.listen_after_bind(); });
    while (!front.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Session().WebSecurity = {"", true};  // the stand-in speaks plain HTTP on loopback
    TNetConnection net;
    net.Port = port;
    int asked = 0;
    TNetConnection::SetLoginAgain([&] { return ++asked, false; });
    const json reply = net.AppServer("GetDataMes", {std::string("C001"), std::string("01"), ole::jun05});
    TNetConnection::SetLoginAgain({});
    net.Close();  // the server's stop waits for open connections
    front.stop();
    serving.join();
    EXPECT_TRUE(TNetConnection::RefusedCredentials(reply)) << reply.dump();
    EXPECT_EQ(reply["error"]["message"], refused_text);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace flx_test
