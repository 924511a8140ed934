// Several workstations call through the balancer of scripts/cluster while one server is killed
// in the middle: no workstation sees an error (a call that broke off is sent once more), every
// change set is wholly stored as its sender was told, and none is applied twice. And while a
// server joins the running cluster and another leaves it: no error, and the new one takes calls.
// The workstations reach the balancer over TLS, verifying it against the cluster's authority.
// Run by tests/cluster/run-in-cluster, which starts a cluster around each test.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include "appserver/OleDate.h"
#include "db/Database.h"
#include "services/Session.h"
#include "services/net/TNetConnection.h"
#include "vcl/Headless.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int workstations = 6;
constexpr int entries_per_set = 3;
constexpr auto load_time = std::chrono::seconds(4);
constexpr auto kill_after = std::chrono::milliseconds(1500);
constexpr double first_day = 69000;  // OLE day number in 2088, far from the demo data

std::string env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) throw std::runtime_error(std::string("not set: ") + name);
    return value;
}

struct SentSet {
    double first_date;
    json reply;
};

struct Workstation {
    std::string client;
    std::vector<SentSet> sets;
    std::vector<std::string> errors;
    int resent = 0;
};

json change_set(const std::string& client, double first_date) {
    json changes = json::array();
    for (int i = 0; i < entries_per_set; ++i)
        changes.push_back({{"op", "insert"}, {"new", {"01", client, first_date + i, 10.0 + i}}});
    return {{"fields", json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
                                       {"name":"CDCLIENTE","type":"string","size":21},
                                       {"name":"DTPREVENTR","type":"datetime"},
                                       {"name":"VRPREVENTR","type":"float"}])")},
            {"changes", changes}};
}

void run_workstation(Workstation& w, const std::string& host, int port, Clock::time_point end) {
    services::TNetConnection net;
    net.ThrowException = true;
    net.Host = host;
    net.Port = port;
    long long stored = 0;
    for (double date = first_day; Clock::now() < end; date += entries_per_set) {
        const json reply = net.AppServer("SetClienteData", {change_set(w.client, date)});
        w.sets.push_back({date, reply});
        if (reply.contains("error")) w.errors.push_back("SetClienteData: " + reply.dump());
        else stored += reply["result"].value("applied", 0LL);
        // A read after each write: it sees every entry this workstation was told is stored.
        const json read = net.AppServer("GetClienteData", {std::string("01"), w.client, date + 10, first_day});
        if (read.contains("error")) w.errors.push_back("GetClienteData: " + read.dump());
        else if (static_cast<long long>(read["result"]["rows"].size()) != stored)
            w.errors.push_back("GetClienteData saw " + std::to_string(read["result"]["rows"].size()) +
                               " entries, told of " + std::to_string(stored));
    }
    w.resent = net.ResentCalls();
}

// A workstation's thread: what escapes it (a connection that could not be opened again, say) is
// one of its errors, not the end of the test program.
void run_workstation_thread(Workstation& w, const std::string& host, int port, Clock::time_point end) {
    try {
        run_workstation(w, host, port, end);
    } catch (const std::exception& e) {
        w.errors.push_back(std::string("raised: ") + e.what());
    }
}

long long count(db::Connection& conn, const std::string& sql, const db::Params& params) {
    return static_cast<long long>(std::get<double>(conn.query(sql, params).rows.at(0).at(0)));
}

// The session as the cluster's operator, reaching the balancer over TLS; the workstations, each
// with a client of its own.
std::vector<Workstation> log_in_workstations(db::Connection& admin) {
    std::ifstream password_file(env("FLX_CLUSTER_PASSWORD_FILE"));
    std::getline(password_file, services::Session().OperatorPassword);
    services::Session().OperatorCode = env("FLX_CLUSTER_OPERATOR");
    services::Session().WebSecurity = {env("FLX_CLUSTER_CA"), false};
    std::vector<Workstation> stations(workstations);
    const auto clients = admin.query("SELECT CDCLIENTE FROM CLIENTE ORDER BY CDCLIENTE").rows;
    if (clients.size() < stations.size()) throw std::runtime_error("too few clients in the demo data");
    for (std::size_t i = 0; i < stations.size(); ++i) stations[i].client = std::get<std::string>(clients[i].at(0));
    return stations;
}

std::vector<std::thread> start_load(std::vector<Workstation>& stations, Clock::time_point end) {
    const std::string balancer = env("FLX_CLUSTER_SERVER");
    const auto colon = balancer.rfind(':');
    std::vector<std::thread> threads;
    for (auto& w : stations)
        threads.emplace_back(run_workstation_thread, std::ref(w), balancer.substr(0, colon),
                             std::stoi(balancer.substr(colon + 1)), end);
    return threads;
}

// scripts/cluster with these words; its exit status.
int cluster(const std::string& words) {
    return std::system(("\"" + env("FLX_CLUSTER_SCRIPT") + "\" " + words).c_str());
}

TEST(LosingAServer, EveryChangeSetIsStoredOnceAsItsSenderWasTold) {
    const auto headless = vcl::InstallHeadless();
    auto admin = db::connect(env("FLX_CLUSTER_ADMIN_URL"));
    auto stations = log_in_workstations(*admin);
    auto threads = start_load(stations, Clock::now() + load_time);
    std::this_thread::sleep_for(kill_after);
    EXPECT_EQ(cluster("kill 1"), 0);
    for (auto& t : threads) t.join();

    int resent = 0, sets = 0;
    for (const auto& w : stations) {
        SCOPED_TRACE(w.client);
        EXPECT_EQ(w.errors, std::vector<std::string>{});
        resent += w.resent;
        sets += static_cast<int>(w.sets.size());
        for (const auto& s : w.sets) {
            const db::Params key = {{"CLIENTE", w.client}, {"PRIMEIRO", *appserver::date_from_ole(s.first_date)},
                                    {"ULTIMO", *appserver::date_from_ole(s.first_date + entries_per_set - 1)}};
            const long long there = count(*admin,
                "SELECT COUNT(*) FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = :CLIENTE "
                "AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO", key);
            const long long histories = count(*admin,
                "SELECT COUNT(*) FROM HISTPREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = :CLIENTE "
                "AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO", key);
            const bool told_stored = s.reply.contains("result");
            EXPECT_EQ(there, told_stored ? entries_per_set : 0) << s.reply.dump();
            if (told_stored) {
                EXPECT_EQ(s.reply["result"]["applied"], entries_per_set);
            }
            EXPECT_EQ(histories, there) << "applied twice: " << s.reply.dump();
        }
    }
    std::cout << sets << " change sets and as many reads by " << workstations << " workstations; "
              << resent << " calls sent a second time after server 1 was killed" << std::endl;
    // The kill must have met calls under way, or this run proved nothing.
    EXPECT_GE(resent, 1);
}

// How many calls HAProxy has given each server, by name, from its runtime API's statistics.
std::map<std::string, long> calls_by_server() {
    const std::string command = "echo 'show stat' | socat - \"UNIX-CONNECT:" + env("FLX_CLUSTER_DIR") +
                                "/run/haproxy.sock\"";
    std::map<std::string, long> calls;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return calls;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::vector<std::string> fields;
        std::istringstream cells(buffer);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (fields.size() > 7 && fields[0] == "appservers" && fields[1] != "BACKEND")
            calls[fields[1]] = std::atol(fields[7].c_str());  // stot: calls so far
    }
    ::pclose(out);
    return calls;
}

TEST(AddingAServer, CallsFlowWhileAServerJoinsAndAnotherLeavesAndTheNewOneTakesCalls) {
    const auto headless = vcl::InstallHeadless();
    auto admin = db::connect(env("FLX_CLUSTER_ADMIN_URL"));
    auto stations = log_in_workstations(*admin);
    const auto before = calls_by_server();
    ASSERT_EQ(before.size(), 2u);
    auto threads = start_load(stations, Clock::now() + load_time);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int added = cluster("add");
    const auto joined = calls_by_server();
    const int removed = cluster("remove " + before.begin()->first.substr(1));
    for (auto& t : threads) t.join();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(removed, 0);
    for (const auto& w : stations) EXPECT_EQ(w.errors, std::vector<std::string>{}) << w.client;
    std::string newcomer;
    for (const auto& [name, count] : joined)
        if (!before.count(name)) newcomer = name;
    ASSERT_FALSE(newcomer.empty()) << "no server joined HAProxy";
    const auto after = calls_by_server();
    EXPECT_EQ(after.count(before.begin()->first), 0u) << "the server removed is still in HAProxy";
    ASSERT_EQ(after.count(newcomer), 1u);
    EXPECT_GT(after.at(newcomer), joined.at(newcomer)) << newcomer << " took no call";
}

}  // namespace
