// A change sent again under the same Idempotency-Key is answered with its first application's
// count and applied once, also when both copies arrive at once on two connections (two servers).
#include <gtest/gtest.h>
#include <algorithm>
#include <httplib.h>
#include <thread>
#include "appserver/Methods.h"
#include "appserver/RpcError.h"
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

class SentChanges : public BackendTest {
protected:
    // The base class may skip the test during its own SetUp, so the connection is used for seeding
    // only after asking IsSkipped.
    void SetUp() override {
        BackendTest::SetUp();
        if (!IsSkipped()) seed_fixture(conn());
    }
    // The query must give a number in its first column: std::get throws if the value is held as
    // anything but a double, and at() throws if there is no row.
    long long count(const std::string& sql) {
        return static_cast<long long>(std::get<double>(conn().query(sql).rows.at(0).at(0)));
    }
    long long new_entries() {
        return count("SELECT COUNT(*) FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = 'C002'");
    }
    // Each applied change adds one history row, so a second application shows here even when the
    // entries themselves look the same.
    long long history_rows() { return count("SELECT COUNT(*) FROM HISTPREVENTRADA"); }
};

// The parameters are an array with one object in it, which is why the tests find the changes under
// params[0]["changes"].
json args(std::vector<json> changes) {
    json set = json::object();
    set["fields"] = cliente_data_fields();
    set["changes"] = std::move(changes);
    return json::array({set});
}

// Two new entries of C002 in company 01.
json two_inserts() {
    return args({{{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun05, 10)}},
                 {{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun06, 20)}}});
}

// Calls the method directly, without HTTP, with the operator and key that a request would bring. A
// refusal reaches the caller as an exception.
json send(db::Connection& conn, const std::string& key, const std::string& user = "ana",
          const json& params = two_inserts()) {
    return json::parse((*appserver::find_method("SetClienteData"))(params, appserver::CallContext(conn, user, key)));
}

// Change sets sent twice: a set of one change is written in one statement, larger ones in a
// transaction; `reset` puts the fixture back as it was before the change.
struct Sent {
    const char* what;
    json params;
    // Must do no harm when there is nothing to undo, since the race test runs it before the first
    // sending too: the deletes and the update then match no row, and the insert is guarded by NOT
    // EXISTS.
    const char* reset;
};
const std::vector<Sent>& sent_changes() {
    static const std::vector<Sent> all = {
        {"two inserts", two_inserts(), "DELETE FROM PREVENTRADA WHERE CDCLIENTE = 'C002' AND CDEMPRESA = '01'"},
        {"one insert", args({{{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun05, 10)}}}),
         "DELETE FROM PREVENTRADA WHERE CDCLIENTE = 'C002' AND CDEMPRESA = '01'"},
        {"one update", args({{{"op", "update"}, {"old", entry_row("01", "C001", ole::jun05, 100.5)},
                              {"new", entry_row("01", "C001", ole::jun05, 111)}}}),
         "UPDATE PREVENTRADA SET VRPREVENTR = 100.5 WHERE CDCLIENTE = 'C001' AND CDEMPRESA = '01' "
         "AND VRPREVENTR = 111"},
        {"one deletion", args({{{"op", "delete"}, {"old", entry_row("01", "C001", ole::jun20, 200)}}}),
         "INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR) "
         "SELECT '01', 'C001', '2026-06-20', 200 WHERE NOT EXISTS (SELECT 1 FROM PREVENTRADA "
         "WHERE CDEMPRESA = '01' AND CDCLIENTE = 'C001' AND DTPREVENTR = '2026-06-20')"},
    };
    return all;
}

// "k" and "two inserts" give "k-two-inserts". The blanks must go because a key with a space is
// refused, and the description in the key keeps one set from being answered with another's count.
std::string key_of(const std::string& prefix, const Sent& sent) {
    std::string key = prefix + "-" + sent.what;
    std::replace(key.begin(), key.end(), ' ', '-');
    return key;
}

TEST_P(SentChanges, TheSameKeyAgainIsAnsweredAppliedAndAppliesNothing) {
    // 10, 20 and 111 are the amounts the sets write; the deletion writes none and is watched
    // through the history.
    const auto entries = [&] { return count("SELECT COUNT(*) FROM PREVENTRADA WHERE VRPREVENTR IN (10, 20, 111)"); };
    for (const auto& sent : sent_changes()) {
        SCOPED_TRACE(sent.what);
        const std::string key = key_of("k", sent);
        const json applied = {{"applied", sent.params[0]["changes"].size()}};
        EXPECT_EQ(send(conn(), key, "ana", sent.params), applied);
        // Taken after the first application, so both later sendings are measured against a change
        // already applied.
        const long long history = history_rows(), stored = entries();
        EXPECT_EQ(send(conn(), key, "ana", sent.params), applied);
        EXPECT_EQ(history_rows(), history);
        EXPECT_EQ(entries(), stored);
        // Without this a repeated insert, update or deletion would meet a changed entry and could
        // fail for that reason alone. With the entry restored, a real second application would
        // succeed and add history rows, so an unchanged history shows that the key decided.
        conn().execute(sent.reset);
        // Even with the entry back as it was, the key says the change was applied.
        EXPECT_EQ(send(conn(), key, "ana", sent.params), applied);
        EXPECT_EQ(history_rows(), history);
    }
}

// A key counts only together with its operator: ana's k-1 must not answer for rui's k-1. If it
// did, the sending would return a count instead of throwing.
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
    const json refused[] = {
        args({{{"op", "insert"}, {"new", entry_row("01", "C001", ole::jun05, 1)}}}),  // already there
        args({{{"op", "update"}, {"old", entry_row("01", "C001", ole::jun05, 99)},      // stale original
               {"new", entry_row("01", "C001", ole::jun05, 1)}}}),
        args({{{"op", "insert"}, {"new", entry_row("02", "C002", ole::jun06, 1)}}}),  // not granted to rui
    };
    for (const auto& params : refused) {
        SCOPED_TRACE(params.dump());
        // The refusals differ in kind, so any exception will do. All three sets share one key: had
        // an earlier one left it behind, a later one would be answered as applied and not throw.
        EXPECT_ANY_THROW(send(conn(), "k-refused", "rui", params));
        // ENVIOALTERACAO must be empty after a refusal, because a key kept there would make a
        // corrected change under the same key look already applied.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ENVIOALTERACAO"), 0);
        EXPECT_EQ(history_rows(), 0);
    }
}

TEST_P(SentChanges, AMalformedKeyIsRefused) {
    // One key is too long, one holds a blank and one holds a letter outside ASCII.
    for (const std::string& key : {std::string(65, 'a'), std::string("a b"), std::string("ç")}) {
        SCOPED_TRACE(key);
        try {
            send(conn(), key);
            // Reached only when send returned normally. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const appserver::RpcError& e) {
            EXPECT_EQ(e.code(), appserver::code::invalid_params);
        }
    }
    EXPECT_EQ(new_entries(), 0);
}

TEST_P(SentChanges, BothCopiesAtOnceApplyOnce) {
    if (GetParam() != db::Backend::PostgreSQL) GTEST_SKIP() << "SQLite has one writer at a time";
    for (const auto& sent : sent_changes())
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(std::string(sent.what) + " round " + std::to_string(round));
            // Puts the entry back before every round; in the first round it may find nothing to
            // do. The history count is taken afterwards, as the baseline for this round alone.
            conn().execute(sent.reset);
            const long long history = history_rows();
            // The round is part of the key, as in "race-0-two-inserts"; with a repeated key, later
            // rounds would only be answered from the first and never race.
            const std::string key = key_of("race-" + std::to_string(round), sent);
            json replies[2];
            std::thread copies[2];
            for (int i = 0; i < 2; ++i)
                copies[i] = std::thread([&, i] {
                    // An exception leaving a thread's function ends the whole program, so its text
                    // is stored as the reply and shows up in the comparison below. Each thread has
                    // its own connection and writes only its own slot, so no lock is needed.
                    try {
                        auto own = database().connect();
                        replies[i] = send(*own, key, "ana", sent.params);
                    } catch (const std::exception& e) {
                        replies[i] = e.what();
                    }
                });
            // The replies may be read only after both threads have ended.
            for (auto& t : copies) t.join();
            const json applied = {{"applied", sent.params[0]["changes"].size()}};
            EXPECT_EQ(replies[0], applied);
            EXPECT_EQ(replies[1], applied);
            // For two inserts the history must grow by 2, not 4, whichever copy came first.
            EXPECT_EQ(history_rows() - history, static_cast<long long>(sent.params[0]["changes"].size()));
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
        // Both copies carry the same header. Were it not read, the second would be a new change
        // and be refused, its entries being there already.
        const auto res = client.Post("/rpc/FLX00900.rdmPrevEntrada", {{"Idempotency-Key", "http-1"}}, body,
                                     "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(json::parse(res->body)["result"], json({{"applied", 2}})) << "copy " << copy;
    }
    // Two rows for two inserts: the second copy was answered without being applied.
    const auto r = conn().query("SELECT COUNT(*) FROM HISTPREVENTRADA WHERE CDCLIENTE = 'C002' AND CDEMPRESA = '01'");
    EXPECT_EQ(std::get<double>(r.rows.at(0).at(0)), 2);
}

FLX_INSTANTIATE_BACKENDS(SentChangesOverHttp);

}  // namespace
}  // namespace flx_test
