// The server stopped while it applies a large change set: SIGTERM lets the call finish and
// answer; SIGKILL leaves the change set wholly there or wholly absent after a restart.
#include <gtest/gtest.h>
#include <chrono>
#include <sys/wait.h>
#include <thread>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

class Crash : public AppServerTest {};

constexpr int set_rows = 5000;

json large_set(const std::string& client) {
    std::vector<json> changes;
    for (int i = 0; i < set_rows; ++i)
        changes.push_back({{"op", "insert"}, {"new", entry_row("01", client, 40000 + i, 1 + i)}});
    json set = json::object();
    set["fields"] = cliente_data_fields();
    set["changes"] = changes;
    return json::array({set});
}

long long entries_of(db::Connection& conn, const std::string& client) {
    const auto r = conn.query("SELECT COUNT(*) FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = :C",
                              {{"C", client}});
    return static_cast<long long>(std::get<double>(r.rows.at(0).at(0)));
}

TEST_P(Crash, AKilledServerLeavesAChangeSetWhollyThereOrWhollyAbsent) {
    // How long one whole set takes here, so that the kills land while sets are being applied.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(call("SetClienteData", large_set("C002")).ok());
    const auto full = std::chrono::steady_clock::now() - start;

    constexpr int trials = 6;
    const std::string clients[trials] = {"C001", "C003", "C001", "C003", "C001", "C003"};
    for (int t = 0; t < trials; ++t) {
        conn().execute("DELETE FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = :C", {{"C", clients[t]}});
        const int port_now = port();
        std::thread sender([&, port_now] { flx_test::call(port_now, "SetClienteData", large_set(clients[t])); });
        std::this_thread::sleep_for(full * (t + 1) / (trials + 1));
        server().kill();
        sender.join();
        restart_server();
        const long long stored = entries_of(conn(), clients[t]);
        EXPECT_TRUE(stored == 0 || stored == set_rows) << "trial " << t << ": " << stored;
    }
    EXPECT_EQ(entries_of(conn(), "C002"), set_rows);
}

TEST_P(Crash, SigtermAnswersTheCallUnderWayThenEnds) {
    // A first set shows how long one takes; the signal then comes a third of the way into the next.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(call("SetClienteData", large_set("C003")).ok());
    const auto full = std::chrono::steady_clock::now() - start;
    Reply reply;
    std::thread sender([&] { reply = flx_test::call(port(), "SetClienteData", large_set("C001")); });
    std::this_thread::sleep_for(full / 3);
    const int status = server().stop();
    sender.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Normally the call was under way and is answered; one that had not started yet is refused
    // with a clear error. Never a broken connection, never half a change set.
    if (reply.ok()) {
        EXPECT_EQ(entries_of(conn(), "C001"), set_rows + 3);
    } else {
        EXPECT_EQ(reply.status, 503) << reply.body;
        EXPECT_EQ(reply.error_code(), -32000);
        EXPECT_EQ(entries_of(conn(), "C001"), 3);
    }
}

FLX_INSTANTIATE_BACKENDS(Crash);

}  // namespace
}  // namespace flx_test
