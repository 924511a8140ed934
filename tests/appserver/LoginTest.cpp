// The login of every call: codes whatever their letter case, codes no operator can have, wrong
// passwords slowed down without delaying operators already in, and a changed password or a
// removed operator taking effect at the very next call.
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>
#include "db/Operators.h"
#include "tests/appserver/AppServerFixture.h"
#include "tests/appserver/RawHttp.h"

namespace flx_test {
namespace {

class Login : public AppServerTest {
protected:
    Reply month_count(const std::string& user, const std::string& password, const std::string& company = "01") {
        return call("GetDataMes", {"C001", company, ole::jun05}, user, password);
    }
    int status_for_code(const std::string& code, const std::string& password) {
        RawConnection raw(port());
        raw.send(rpc_post(R"({"jsonrpc":"2.0","id":1,"method":"GetDataMes","params":["C001","01",46178]})",
                          basic_auth_line(code, password)));
        const auto got = statuses(raw.read_replies(1));
        return got.empty() ? 0 : got.front();
    }
    // Five wrong guesses at once, for the codes prefix0 to prefix4, then a good login: how many
    // guesses were still unanswered when the login was answered. Every guess gets its 401.
    int guesses_left_when_logged_in(const std::string& prefix, const std::string& user,
                                    const std::string& password) {
        const std::string call = R"({"jsonrpc":"2.0","id":1,"method":"GetDataMes","params":["C001","01",46178]})";
        std::vector<std::unique_ptr<RawConnection>> guesses;
        for (int code = 0; code < 5; ++code) {
            guesses.push_back(std::make_unique<RawConnection>(port()));
            guesses.back()->send(rpc_post(call, basic_auth_line(prefix + std::to_string(code), "x")));
        }
        RawConnection login(port());
        login.send(rpc_post(call, basic_auth_line(user, password)));
        EXPECT_EQ(statuses(login.read_replies(1)), std::vector<int>{200});
        int unanswered = 0;
        for (auto& guess : guesses)
            if (statuses(guess->read_replies(1, std::chrono::milliseconds(1))).empty()) ++unanswered;
        for (auto& guess : guesses) {
            const auto got = statuses(guess->read_replies(1));
            EXPECT_TRUE(got.empty() || got == std::vector<int>{401});
        }
        return unanswered;
    }
};

TEST_P(Login, TheCodeMatchesWhateverItsLetterCase) {
    for (const std::string code : {"ana", "ANA", "Ana"}) {
        const Reply r = month_count(code, ana_password, "02");
        EXPECT_TRUE(r.ok()) << code << ": " << r.body;
    }
    EXPECT_EQ(month_count("RUI", rui_password, "02").error_code(), -32003);
}

TEST_P(Login, ACodeNoOperatorCanHaveIsRefused) {
    EXPECT_EQ(status_for_code(std::string("ana\0", 4), ana_password), 401);
    EXPECT_EQ(status_for_code(std::string("ana\0x", 5), ana_password), 401);
    EXPECT_EQ(status_for_code("ana\x01", ana_password), 401);
    EXPECT_EQ(status_for_code("ana\n", ana_password), 401);
    EXPECT_EQ(status_for_code(std::string(21, 'a'), ana_password), 401);
    EXPECT_EQ(status_for_code("", ana_password), 401);
    EXPECT_EQ(status_for_code("ana", ana_password), 200);
}

TEST_P(Login, WrongPasswordsAreSlowedWithoutDelayingOperatorsAlreadyIn) {
    ASSERT_TRUE(month_count("ana", ana_password).ok());
    int refused = 0, slowed = 0;
    std::string retry_after;
    for (int i = 0; i < 12; ++i) {
        const Reply r = month_count("rui", "not-the-password");
        if (r.status == 401) ++refused;
        if (r.status == 429) {
            ++slowed;
            EXPECT_EQ(r.error_code(), -32008) << r.body;
        }
        // Meanwhile the operator already in goes on working.
        EXPECT_TRUE(month_count("ana", ana_password).ok());
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(slowed, 7);
    // Even the right password waits out the delay from that address; then it is taken again.
    EXPECT_EQ(month_count("rui", rui_password).status, 429);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_TRUE(month_count("rui", rui_password).ok());
}

// A router or a terminal server puts many operators behind one address: a guesser there must
// not lock the others out.
TEST_P(Login, GuessesFromOneAddressLockNoOtherOperatorOutThere) {
    for (int code = 0; code < 5; ++code)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(month_count("intruso" + std::to_string(code), "x").status, 401);
    EXPECT_EQ(month_count("intruso4", "x").status, 429);
    EXPECT_TRUE(month_count("rui", rui_password).ok());
    EXPECT_EQ(month_count("ana", "not-the-password").status, 401);
    EXPECT_TRUE(month_count("ana", ana_password).ok());
}

TEST_P(Login, AGuessingAddressHasItsChecksMadeOneAtATimeFirstLoginsFirst) {
    for (int code = 0; code < 5; ++code)
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(month_count("intruso" + std::to_string(code), "x").status, 401);
    // One guess was being checked when the login came; the login went ahead of the others.
    EXPECT_GE(guesses_left_when_logged_in("intruso", "rui", rui_password), 3);
}

TEST_P(Login, OnAGuessingAddressAnOperatorWhoLoggedInThereGoesAheadOfNewCodes) {
    ASSERT_TRUE(month_count("rui", rui_password).ok());
    // A new password, so that the server checks it instead of recalling the verified one.
    const std::string new_password = "rui-N0va#senha";
    conn().execute("UPDATE OPERADOR SET DSSENHAHASH = :H WHERE CDOPERADOR = 'rui'",
                   {{"H", db::hash_password(new_password)}});
    for (int i = 0; i < 20; ++i) ASSERT_EQ(month_count("intruso" + std::to_string(i), "x").status, 401);
    // Ahead of every guess waiting: straight after the one being checked when the login came, or
    // of all five when it came before the server took up the first (the sanitized build, loaded,
    // sometimes reads the login's request first).
    EXPECT_GE(guesses_left_when_logged_in("novo", "rui", new_password), 4);
}

TEST_P(Login, AChangedPasswordOrARemovedOperatorTakesEffectAtTheNextCall) {
    ASSERT_TRUE(month_count("ana", ana_password).ok());
    ASSERT_TRUE(month_count("rui", rui_password).ok());
    const std::string new_password = "ana-N0va#senha";
    conn().execute("UPDATE OPERADOR SET DSSENHAHASH = :H WHERE CDOPERADOR = 'ana'",
                   {{"H", db::hash_password(new_password)}});
    EXPECT_EQ(month_count("ana", ana_password).status, 401);
    EXPECT_TRUE(month_count("ana", new_password).ok());

    conn().execute("DELETE FROM OPEREMPRESA WHERE CDOPERADOR = 'rui'");
    conn().execute("DELETE FROM OPERADOR WHERE CDOPERADOR = 'rui'");
    EXPECT_EQ(month_count("rui", rui_password).status, 401);
}

TEST_P(Login, ACallThatConfirmsTheCredentialInItsOwnStatementsRefusesAChangedPasswordToo) {
    json set = json::object();
    set["fields"] = cliente_data_fields();
    set["changes"] = std::vector<json>{{{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun06, 10)}}};
    const std::pair<const char*, json> calls[] = {
        {"GetClienteData", {"01", "C001", ole::jun30, ole::jun01}},
        {"GetClienteData", {"01", "C002", ole::jun30, ole::jun01}},  // no rows
        {"GetDataCliente", {"01", ole::jun05}},
        {"SetClienteData", json::array({set})},
        {"SetClienteData", json::array({"no change set"})},
    };
    std::string password = ana_password;
    int changes = 0;
    for (const auto& [method, params] : calls) {
        SCOPED_TRACE(std::string(method) + " " + params.dump());
        ASSERT_EQ(call("GetDataMes", {"C001", "01", ole::jun05}, "ana", password).status, 200);  // remembered
        const std::string old_password = password;
        password = "ana-N0va#senha" + std::to_string(++changes);
        conn().execute("UPDATE OPERADOR SET DSSENHAHASH = :H WHERE CDOPERADOR = 'ana'",
                       {{"H", db::hash_password(password)}});
        const auto entries = all_entries(conn());
        EXPECT_EQ(call(method, params, "ana", old_password).status, 401);
        EXPECT_EQ(all_entries(conn()), entries);
        EXPECT_EQ(call(method, params, "ana", password).status, 200);
    }
    EXPECT_EQ(all_entries(conn()).size(), 7u);  // the insert, made with the new password
}

FLX_INSTANTIATE_BACKENDS(Login);

}  // namespace
}  // namespace flx_test
