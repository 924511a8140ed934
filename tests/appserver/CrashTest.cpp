// The server killed outright while it applies a large change set: after a restart the change
// set is wholly there or wholly absent.
#include <gtest/gtest.h>
#include <chrono>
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

FLX_INSTANTIATE_BACKENDS(Crash);

}  // namespace
}  // namespace flx_test
