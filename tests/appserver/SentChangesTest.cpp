// A change sent again under the same Idempotency-Key is answered with its first application's
// count and applied once, also when both copies arrive at once on two connections (two servers).
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>
#include "appserver/Methods.h"
#include "appserver/RpcError.h"
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

class SentChanges : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (!IsSkipped()) seed_fixture(conn());
    }
    long long count(const std::string& sql) {
        return static_cast<long long>(std::get<double>(conn().query(sql).rows.at(0).at(0)));
    }
    long long new_entries() {
        return count("SELECT COUNT(*) FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = 'C002'");
    }
    long long history_rows() { return count("SELECT COUNT(*) FROM HISTPREVENTRADA"); }
};

// Two new entries of C002 in company 01.
json two_inserts() {
    json set = {{"fields", cliente_data_fields()},
                {"changes", json::array({
                     {{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun05, 10)}},
                     {{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun06, 20)}},
                 })}};
    return json::array({set});
}

json send(db::Connection& conn, const std::string& key, const std::string& user = "ana") {
    return (*appserver::find_method("SetClienteData"))(two_inserts(), appserver::CallContext(conn, user, key));
}

TEST_P(SentChanges, TheSameKeyAgainIsAnsweredAppliedAndAppliesNothing) {
    EXPECT_EQ(send(conn(), "k-1"), json({{"applied", 2}}));
    const long long history = history_rows();
    EXPECT_EQ(send(conn(), "k-1"), json({{"applied", 2}}));
    EXPECT_EQ(new_entries(), 2);
    EXPECT_EQ(history_rows(), history);
}

TEST_P(SentChanges, AnotherKeyOrOperatorIsAnotherChange) {
    ASSERT_EQ(send(conn(), "k-1"), json({{"applied", 2}}));
    // The entries are there now: sent as a new change, the insert is refused as a duplicate.
    for (const auto& [key, user] : {std::pair{"k-2", "ana"}, std::pair{"k-1", "rui"}}) {
        SCOPED_TRACE(std::string(key) + " " + user);
        EXPECT_THROW(send(conn(), key, user), db::Error);
    }
    EXPECT_EQ(new_entries(), 2);
}

TEST_P(SentChanges, ARefusedChangeLeavesNoKeyBehind) {
    const json set = {{"fields", cliente_data_fields()},
                      {"changes", json::array({{{"op", "insert"}, {"new", entry_row("01", "C001", ole::jun05, 1)}}})}};
    const appserver::CallContext ctx(conn(), "ana", "k-refused");
    EXPECT_THROW((*appserver::find_method("SetClienteData"))(json::array({set}), ctx), db::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ENVIOALTERACAO"), 0);
}

TEST_P(SentChanges, AMalformedKeyIsRefused) {
    for (const std::string key : {std::string(65, 'a'), std::string("a b"), std::string("ç")}) {
        SCOPED_TRACE(key);
        try {
            send(conn(), key);
            ADD_FAILURE() << "accepted";
        } catch (const appserver::RpcError& e) {
            EXPECT_EQ(e.code(), appserver::code::invalid_params);
        }
    }
    EXPECT_EQ(new_entries(), 0);
}

TEST_P(SentChanges, BothCopiesAtOnceApplyOnce) {
    if (GetParam() != db::Backend::PostgreSQL) GTEST_SKIP() << "SQLite has one writer at a time";
    for (int round = 0; round < 10; ++round) {
        conn().execute("DELETE FROM PREVENTRADA WHERE CDCLIENTE = 'C002' AND CDEMPRESA = '01'");
        const std::string key = "race-" + std::to_string(round);
        json replies[2];
        std::thread copies[2];
        for (int i = 0; i < 2; ++i)
            copies[i] = std::thread([&, i] {
                try {
                    auto own = database().connect();
                    replies[i] = send(*own, key);
                } catch (const std::exception& e) {
                    replies[i] = e.what();
                }
            });
        for (auto& t : copies) t.join();
        EXPECT_EQ(replies[0], json({{"applied", 2}}));
        EXPECT_EQ(replies[1], json({{"applied", 2}}));
        EXPECT_EQ(new_entries(), 2);
    }
}

FLX_INSTANTIATE_BACKENDS(SentChanges);

class SentChangesOverHttp : public AppServerTest {};

TEST_P(SentChangesOverHttp, TheServerReadsTheKeyFromTheHeader) {
    httplib::Client client("127.0.0.1", port());
    client.set_basic_auth("ana", ana_password);
    const std::string body =
        json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "SetClienteData"}, {"params", two_inserts()}}.dump();
    for (int copy = 0; copy < 2; ++copy) {
        const auto res = client.Post("/rpc/FLX00900.rdmPrevEntrada", {{"Idempotency-Key", "http-1"}}, body,
                                     "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(json::parse(res->body)["result"], json({{"applied", 2}})) << "copy " << copy;
    }
    const auto r = conn().query("SELECT COUNT(*) FROM HISTPREVENTRADA WHERE CDCLIENTE = 'C002' AND CDEMPRESA = '01'");
    EXPECT_EQ(std::get<double>(r.rows.at(0).at(0)), 2);
}

FLX_INSTANTIATE_BACKENDS(SentChangesOverHttp);

}  // namespace
}  // namespace flx_test
