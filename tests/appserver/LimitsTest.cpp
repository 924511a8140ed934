// The server's bounds: connections beyond its caps and calls beyond what its workers can have
// waiting are answered 503 at once, never queued; a call waiting on the database holds no event
// loop; a stop waits for the calls under way no longer than the drain time.
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include "tests/appserver/AppServerFixture.h"
#include "tests/appserver/RawHttp.h"

namespace flx_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string read_call = R"({"jsonrpc":"2.0","id":1,"method":"GetDataMes","params":["C001","01",46178]})";

std::string insert_call() {
    const json set = {{"fields", cliente_data_fields()},
                      {"changes", {{{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun06, 5)}}}}};
    return json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "SetClienteData"}, {"params", {set}}}.dump();
}

class Limits : public AppServerTest {
protected:
    std::string ana() const { return basic_auth_line("ana", ana_password); }
    bool inserted() {
        for (const auto& e : all_entries(conn()))
            if (e == StoredEntry{"01", "C002", "2026-06-06", 5}) return true;
        return false;
    }
};

// The test's own connection holds the forecast's write lock, so that a write of the server
// waits until it is let go.
class HeldWrites {
public:
    explicit HeldWrites(db::Connection& conn) : tx_(conn) {
        if (conn.backend() == db::Backend::PostgreSQL)
            conn.execute("LOCK TABLE PREVENTRADA IN EXCLUSIVE MODE");
    }

private:
    db::Transaction tx_;  // SQLite: BEGIN IMMEDIATE takes the one writer's lock
};

std::vector<int> status_of(RawConnection& conn, milliseconds wait = seconds(10)) {
    return statuses(conn.read_replies(1, wait));
}

TEST_P(Limits, ConnectionsOverTheCapsAreAnsweredAtOnceAndClosed) {
    ServerProcess capped(database().url(),
                         {"--max-connections", "6", "--max-connections-per-address", "4"});
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 4; ++i) open.push_back(std::make_unique<RawConnection>(capped.port()));

    const auto expect_refused = [&](const std::string& from) {
        RawConnection over(capped.port(), from);
        const std::string reply = over.read_all(seconds(5));
        EXPECT_EQ(statuses(reply), std::vector<int>{503}) << from << ": " << reply;
        EXPECT_NE(reply.find("Retry-After: "), std::string::npos) << reply;
        EXPECT_NE(reply.find("-32007"), std::string::npos) << reply;
        EXPECT_TRUE(over.closed_within(seconds(5))) << from;
    };
    expect_refused("127.0.0.1");  // a fifth from one address
    open.push_back(std::make_unique<RawConnection>(capped.port(), "127.0.0.2"));
    open.push_back(std::make_unique<RawConnection>(capped.port(), "127.0.0.2"));
    expect_refused("127.0.0.3");  // a seventh in all

    // The connections within the caps are served, and a place let go is taken again.
    for (auto& conn : open) {
        ASSERT_TRUE(conn->send(rpc_post(read_call, ana())));
        EXPECT_EQ(status_of(*conn), std::vector<int>{200});
    }
    open.erase(open.begin());
    bool served = false;
    for (int i = 0; i < 50 && !served; ++i) {
        RawConnection again(capped.port());
        served = again.send(rpc_post(read_call, ana())) && status_of(again) == std::vector<int>{200};
        if (!served) std::this_thread::sleep_for(milliseconds(100));
    }
    EXPECT_TRUE(served);
}

TEST_P(Limits, CallsBeyondWhatTheWorkersCanHaveWaitingAreAnsweredAtOnce) {
    ServerProcess one_worker(database().url(), {"--threads", "1"});
    ASSERT_TRUE(flx_test::call(one_worker.port(), "GetDataMes", {"C001", "01", ole::jun05}).ok());
    constexpr int waiting_cap = 64;  // calls waiting for each worker
    constexpr int over = 6;
    std::vector<std::unique_ptr<RawConnection>> calls;
    {
        HeldWrites held(conn());
        calls.push_back(std::make_unique<RawConnection>(one_worker.port()));
        calls.back()->send(rpc_post(insert_call(), ana()));  // holds the one worker
        std::this_thread::sleep_for(milliseconds(300));
        for (int i = 0; i < waiting_cap + over; ++i) {
            calls.push_back(std::make_unique<RawConnection>(one_worker.port()));
            calls.back()->send(rpc_post(read_call, ana()));
        }
        // Answered while the worker is still held: only the calls beyond the cap.
        std::this_thread::sleep_for(milliseconds(500));
        int refused = 0;
        for (auto& c : calls) {
            const auto got = status_of(*c, milliseconds(1));
            if (got.empty()) continue;
            EXPECT_EQ(got, std::vector<int>{503});
            ++refused;
            c.reset();
        }
        EXPECT_EQ(refused, over);
    }
    // Let go: every call taken is answered, none lost.
    for (auto& c : calls)
        if (c) {
            EXPECT_EQ(status_of(*c), std::vector<int>{200});
        }
    EXPECT_TRUE(inserted());
}

// A quiet server runs a short read on the event loop itself; a call that may wait on the
// database (a write here) must never do so, or every other connection of that loop waits too.
TEST_P(Limits, ACallWaitingOnTheDatabaseLeavesItsLoopServingTheOthers) {
    ServerProcess one_loop(database().url(), {"--loop-threads", "1"});
    ASSERT_TRUE(flx_test::call(one_loop.port(), "GetDataMes", {"C001", "01", ole::jun05}).ok());
    RawConnection writer(one_loop.port()), reader(one_loop.port());
    {
        HeldWrites held(conn());
        ASSERT_TRUE(writer.send(rpc_post(insert_call(), ana())));
        std::this_thread::sleep_for(milliseconds(300));
        ASSERT_TRUE(reader.send(rpc_post(read_call, ana())));
        EXPECT_EQ(status_of(reader, seconds(5)), std::vector<int>{200});
        EXPECT_TRUE(status_of(writer, milliseconds(1)).empty());
    }
    EXPECT_EQ(status_of(writer), std::vector<int>{200});
    EXPECT_TRUE(inserted());
}

// The request's time limit is the client's to keep; a call that takes the server longer is
// answered all the same, and the connection then serves the next one.
TEST_P(Limits, ACallLongerThanTheRequestTimeIsStillAnswered) {
    ServerProcess hasty(database().url(), {"--request-seconds", "1", "--idle-seconds", "1"});
    ASSERT_TRUE(flx_test::call(hasty.port(), "GetDataMes", {"C001", "01", ole::jun05}).ok());
    RawConnection writer(hasty.port());
    {
        HeldWrites held(conn());
        ASSERT_TRUE(writer.send(rpc_post(insert_call(), ana())));
        std::this_thread::sleep_for(milliseconds(2500));
    }
    EXPECT_EQ(status_of(writer), std::vector<int>{200});
    EXPECT_TRUE(inserted());
    ASSERT_TRUE(writer.send(rpc_post(read_call, ana())));
    EXPECT_EQ(status_of(writer), std::vector<int>{200});
}

TEST_P(Limits, AStopCutsACallStillRunningAtTheDrainTime) {
    ServerProcess stopping(database().url(), {"--drain-seconds", "2"});
    ASSERT_TRUE(flx_test::call(stopping.port(), "GetDataMes", {"C001", "01", ole::jun05}).ok());
    RawConnection slow(stopping.port());
    {
        HeldWrites held(conn());
        slow.send(rpc_post(insert_call(), ana()));
        std::this_thread::sleep_for(milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        stopping.terminate();
        const int status = stopping.wait();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // It waited for the call, then gave up on it at the drain time (with room for a loaded
        // machine).
        EXPECT_GE(took, milliseconds(1500));
        EXPECT_LT(took, seconds(6));
        EXPECT_TRUE(status_of(slow, milliseconds(500)).empty());
    }
    EXPECT_FALSE(inserted());
}

FLX_INSTANTIATE_BACKENDS(Limits);

}  // namespace
}  // namespace flx_test
