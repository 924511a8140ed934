// Calls per second through the balancer of a running scripts/cluster: W workstations, each with
// its own connection, for S seconds, either storing one new entry per call (a one-row change
// set, the forecast's counterpart of pgbench's single-row insert) or reading a client's month.
//   bench_cluster write|read --workstations W --seconds S --offset N
// Reads the cluster's variables (source $FLX_CLUSTER_DIR/env); prints "calls/s N errors E".
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>
#include "services/Session.h"
#include "services/net/TNetConnection.h"
#include "bench/support/Usage.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) {
        std::cerr << "bench_cluster: " << name << " is not set (source the cluster's env file)\n";
        std::exit(2);
    }
    return value;
}

json one_entry(const std::string& client, double date) {
    return {{"fields", json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
                                       {"name":"CDCLIENTE","type":"string","size":21},
                                       {"name":"DTPREVENTR","type":"datetime"},
                                       {"name":"VRPREVENTR","type":"float"}])")},
            {"changes", json::array({{{"op", "insert"}, {"new", {"01", client, date, 1.0}}}})}};
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_cluster write|read --workstations W --seconds S --offset N   (source $FLX_CLUSTER_DIR/env first)");
    if (argc < 2) {
        std::cerr << "usage: bench_cluster write|read --workstations W --seconds S --offset N\n";
        return 2;
    }
    const bool writes = std::string(argv[1]) == "write";
    int workstations = 32, seconds = 5, offset = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--workstations") workstations = std::atoi(argv[i + 1]);
        else if (arg == "--seconds") seconds = std::atoi(argv[i + 1]);
        else if (arg == "--offset") offset = std::atoi(argv[i + 1]);
    }
    const std::string balancer = env("FLX_CLUSTER_SERVER");
    const auto colon = balancer.rfind(':');
    std::ifstream password_file(env("FLX_CLUSTER_PASSWORD_FILE"));
    std::getline(password_file, services::Session().OperatorPassword);
    services::Session().OperatorCode = env("FLX_CLUSTER_OPERATOR");
    services::Session().WebSecurity = {env("FLX_CLUSTER_CA"), false};

    std::atomic<long long> calls{0}, errors{0};
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            services::TNetConnection net;
            net.Host = balancer.substr(0, colon);
            net.Port = std::stoi(balancer.substr(colon + 1));
            // Each workstation its own demo client and its own run of days (from the year 2099).
            char client[16];
            std::snprintf(client, sizeof client, "CLI%05d", (offset + w) % 320 + 1);
            double date = 73000;
            while (Clock::now() < end) {
                const json reply = writes
                    ? net.AppServer("SetClienteData", {one_entry(client, date++)})
                    : net.AppServer("GetClienteData", {std::string("01"), std::string(client), 46387.0, 46357.0});
                (reply.contains("error") ? errors : calls)++;
            }
        });
    for (auto& t : threads) t.join();
    std::cout << "calls/s " << calls / seconds << " errors " << errors << std::endl;
    return errors == 0 ? 0 : 1;
}
