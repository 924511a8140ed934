// Load and abuse of flx-appserver, on loopback only (127.0.0.1), each phase bounded in time:
//   - 64 and 512 honest keep-alive clients, reading only, then nine reads to one insert: calls/s,
//     p50, p99, worst,
//     calls lost (no reply within the client's patience) and inserts stored without their
//     client having been told (or told but not stored);
//   - 16 honest clients alone, then beside 1 000 silent connections and 64 clients sending one
//     byte a second: the p99 ratio against the quiet run;
//   - 100 wrong passwords in a row, then eight guessers trying a new code each time, with an
//     operator already in calling meanwhile and another's first login from the same address.
// On SQLite, and on PostgreSQL when FLX_TEST_PG_URL names a server (scripts/pg-temp).
//   bench_load [--seconds S] [--server PATH]   (PATH: another flx-appserver build to compare)
#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "bench/support/MeasuredCompany.h"
#include "db/Operators.h"
#include "tests/appserver/RawHttp.h"
#include "tests/support/TestDb.h"
#include "tools/process/AppServerProcess.h"
#include "bench/support/Usage.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using nlohmann::json;

const std::string password = "bench-S3nha-longa";
constexpr milliseconds patience{10000};  // a client gives up on a call after this
std::string server_program = FLX_APPSERVER;
int phase_seconds = 4;

void seed(db::Connection& conn) {
    bench::SeedMeasuredCompany(conn, 6, 6);
    for (const std::string code : {"bench", "bench2", "bench3"}) {
        db::add_operator(conn, code, "Medida", password);
        db::grant(conn, code, "01");
    }
}

std::string read_call(int id) {
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "GetClienteData"},
                {"params", {"01", "B007", 46203, 46174}}}.dump();
}

// One entry on a day no other insert of the run uses: clients index and index + 100 share a client
// code, so each hundred of them has its own block of days, and each crowd its own range.
std::string insert_call(int id, int client, double day) {
    char code[8];
    std::snprintf(code, sizeof code, "B%03d", client % 100);
    json set = {{"fields", json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
        {"name":"CDCLIENTE","type":"string","size":21},{"name":"DTPREVENTR","type":"datetime"},
        {"name":"VRPREVENTR","type":"float"}])")},
                {"changes", {{{"op", "insert"}, {"new", {"01", code, day, 1.5}}}}}};
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "SetClienteData"}, {"params", {set}}}.dump();
}

struct Tally {
    std::mutex mutex;
    std::vector<double> ms;
    long lost = 0, refused = 0, inserts_told = 0;
    double worst_first = 0;  // a client's first call, which includes its password check
    std::map<std::string, long> refusals;  // by HTTP status and error code
    void add(const std::vector<double>& more, long more_lost, long more_refused, long told,
             const std::map<std::string, long>& why) {
        std::lock_guard lock(mutex);
        if (!more.empty()) worst_first = std::max(worst_first, more.front());
        for (const auto& [k, v] : why) refusals[k] += v;
        ms.insert(ms.end(), more.begin(), more.end());
        lost += more_lost;
        refused += more_refused;
        inserts_told += told;
    }
};

struct Figures {
    double per_second = 0, p50 = 0, p99 = 0, worst = 0, worst_first = 0;
    long calls = 0, lost = 0, refused = 0, inserts_told = 0;
    std::map<std::string, long> refusals;
};

Figures figures(Tally& t, double seconds) {
    Figures f;
    std::sort(t.ms.begin(), t.ms.end());
    f.calls = static_cast<long>(t.ms.size());
    if (!t.ms.empty()) {
        f.p50 = t.ms[t.ms.size() / 2];
        f.p99 = t.ms[std::min(t.ms.size() - 1, t.ms.size() * 99 / 100)];
        f.worst = t.ms.back();
    }
    f.per_second = f.calls / seconds;
    f.worst_first = t.worst_first;
    f.lost = t.lost;
    f.refused = t.refused;
    f.inserts_told = t.inserts_told;
    f.refusals = t.refusals;
    return f;
}

// A keep-alive workstation calling until the deadline; every tenth call an insert when asked.
void honest_client(int port, int index, int clients_in_crowd, bool inserts, Clock::time_point deadline,
                   Tally& tally, const std::atomic<bool>* stop = nullptr) {
    const std::string auth = flx_test::basic_auth_line("bench", password);
    std::vector<double> ms;
    long lost = 0, refused = 0, told = 0;
    std::map<std::string, long> why;
    std::unique_ptr<flx_test::RawConnection> conn;
    for (int n = 0; Clock::now() < deadline && !(stop && *stop); ++n) {
        const bool insert = inserts && n % 10 == 9;
        const std::string body = insert ? insert_call(n, index, 40000 + (clients_in_crowd == 512 ? 200000 : 0) + (index / 100) * 20000 + n) : read_call(n);
        const auto start = Clock::now();
        try {
            if (!conn) conn = std::make_unique<flx_test::RawConnection>(port);
        } catch (const std::exception&) {
            ++refused;
            std::this_thread::sleep_for(milliseconds(10));
            continue;
        }
        if (!conn->send(flx_test::rpc_post(body, auth))) {
            conn.reset();  // closed while idle: a new connection, the call sent again
            --n;
            continue;
        }
        const std::string reply = conn->read_replies(1, patience);
        const auto status = flx_test::statuses(reply);
        if (status.empty()) {
            if (Clock::now() - start >= patience) ++lost;  // given up
            else --n;  // the connection was closed before the call was read: sent again
            conn.reset();
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (status.front() != 200 || reply.find("\"result\"") == std::string::npos) {
            ++refused;
            const json message = json::parse(flx_test::first_body(reply), nullptr, false);
            const bool has_code = message.is_object() && message.contains("error");
            ++why[std::to_string(status.front()) +
                  (has_code ? "/" + std::to_string(message["error"].value("code", 0)) : "")];
        } else if (insert) {
            ++told;
        }
        if (reply.find("Connection: close") != std::string::npos) conn.reset();
    }
    tally.add(ms, lost, refused, told, why);
}

Figures crowd(int port, int clients, bool inserts, int seconds) {
    Tally tally;
    std::vector<std::thread> threads;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] { honest_client(port, i, clients, inserts, deadline, tally); });
    for (auto& t : threads) t.join();
    return figures(tally, seconds);
}

long long stored_inserts(db::Connection& conn) {
    const auto r = conn.query("SELECT COUNT(*) FROM PREVENTRADA WHERE VRPREVENTR = 1.5");
    return static_cast<long long>(std::get<double>(r.rows.at(0).at(0)));
}

void print_row(const std::string& what, const Figures& f) {
    std::printf("  %-44s %9.0f %8.2f %8.2f %9.2f %9.2f %6ld %7ld", what.c_str(), f.per_second,
                f.p50, f.p99, f.worst, f.worst_first, f.lost, f.refused);
    for (const auto& [why, count] : f.refusals) std::printf("  %s x%ld", why.c_str(), count);
    std::printf("\n");
}

void honest_crowds(flx_test::TestDb& database, int port) {
    for (const int clients : {64, 512})
        print_row(std::to_string(clients) + " honest keep-alive clients, reads only",
                  crowd(port, clients, false, phase_seconds));
    for (const int clients : {64, 512}) {
        const long long before = stored_inserts(database.conn());
        const Figures f = crowd(port, clients, true, phase_seconds);
        const long long stored = stored_inserts(database.conn()) - before;
        print_row(std::to_string(clients) + " honest keep-alive clients, 1 in 10 inserts", f);
        std::printf("  %-44s told %ld, stored %lld%s\n", "    inserts", f.inserts_told,
                    stored, stored == f.inserts_told ? "" : "   <-- MISMATCH");
    }
}

// Connections that send nothing, and clients sending one byte of a call each second, opened
// once the honest workstations are connected: from one address, connections beyond the
// per-address limit are refused, honest or not.
Figures hostile_crowd(int port, int seconds) {
    Figures busy;
    std::thread honest([&] { busy = crowd(port, 16, false, seconds); });
    std::this_thread::sleep_for(milliseconds(200));
    std::vector<std::unique_ptr<flx_test::RawConnection>> silent;
    for (int i = 0; i < 1000; ++i) {
        try {
            silent.push_back(std::make_unique<flx_test::RawConnection>(port));
        } catch (const std::exception&) {
            break;
        }
    }
    std::atomic<bool> done{false};
    std::vector<std::thread> slow;
    const std::string call = flx_test::rpc_post(read_call(1), flx_test::basic_auth_line("bench", password));
    for (int i = 0; i < 64; ++i)
        slow.emplace_back([&] {
            std::unique_ptr<flx_test::RawConnection> conn;
            for (std::size_t at = 0; !done; at = (at + 1) % call.size()) {
                try {
                    if (!conn) conn = std::make_unique<flx_test::RawConnection>(port);
                    if (!conn->send(call.substr(at, 1))) conn.reset();
                } catch (const std::exception&) {
                    conn.reset();
                }
                for (int t = 0; t < 10 && !done; ++t) std::this_thread::sleep_for(milliseconds(100));
            }
        });
    honest.join();
    done = true;
    for (auto& t : slow) t.join();
    print_row("16 honest beside 1000 silent + 64 slow", busy);
    std::printf("  %-44s %zu\n", "    silent connections open", silent.size());
    return busy;
}

// One call on a connection of its own: its status and how long it took.
std::pair<int, double> one_call(int port, const std::string& auth) {
    const auto start = Clock::now();
    flx_test::RawConnection conn(port);
    conn.send(flx_test::rpc_post(read_call(1), auth));
    const auto status = flx_test::statuses(conn.read_replies(1, patience));
    return {status.empty() ? 0 : status.front(),
            std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

void print_first_login(const std::string& when, const std::pair<int, double>& login) {
    std::printf("  another operator's first login from the guessing address, %s: %d in %.1f ms\n",
                when.c_str(), login.first, login.second);
}

void guessing_flood(int port) {
    const std::string bad = flx_test::basic_auth_line("bench", "not-the-password");
    std::atomic<bool> stop{false};
    Tally good;
    // An operator already in calls through the whole flood.
    std::thread honest(honest_client, port, 0, 1, false, Clock::now() + std::chrono::seconds(600),
                       std::ref(good), &stop);
    int unauthorized = 0, slowed = 0, other = 0;
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) {
        const int s = one_call(port, bad).first;
        (s == 401 ? unauthorized : s == 429 ? slowed : other)++;
    }
    const double guess_s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  100 wrong guesses answered in %.2f s: %d checked (401), %d slowed (429), %d other\n",
                guess_s, unauthorized, slowed, other);
    print_first_login("after them", one_call(port, flx_test::basic_auth_line("bench2", password)));

    // Eight guessers at once, each guess for a code of its own, as a guesser who knows the
    // per-operator limit would try.
    std::atomic<long> sprayed{0}, sprayed_slowed{0};
    std::vector<std::thread> guessers;
    const auto spray_start = Clock::now();
    for (int g = 0; g < 8; ++g)
        guessers.emplace_back([&, g] {
            for (int i = 0; !stop; ++i) {
                const auto auth = flx_test::basic_auth_line("x" + std::to_string(g) + "-" + std::to_string(i), "x");
                if (one_call(port, auth).first == 429) ++sprayed_slowed;
                ++sprayed;
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto login = one_call(port, flx_test::basic_auth_line("bench3", password));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    stop = true;
    for (auto& t : guessers) t.join();
    honest.join();
    const double spray_s = std::chrono::duration<double>(Clock::now() - spray_start).count();
    std::printf("  8 guessers, a new code each guess: %.0f guesses/s answered, %ld slowed (429)\n",
                sprayed / spray_s, sprayed_slowed.load());
    print_first_login("during them", login);
    const Figures f = figures(good, std::chrono::duration<double>(Clock::now() - start).count());
    print_row("operator already in, during the guesses", f);
}

void run_backend(db::Backend backend) {
    flx_test::TestDb database(backend);
    seed(database.conn());
    const std::string name = flx_test::backend_name(backend);
    std::printf("\n%s, %s, default settings, %d s a phase\n", name.c_str(), server_program.c_str(),
                phase_seconds);
    std::printf("  %-44s %9s %8s %8s %9s %9s %6s %7s\n", "load", "calls/s", "p50 ms", "p99 ms",
                "worst ms", "1st call", "lost", "refused");
    {
        flx_process::AppServerProcess server(server_program);
        const int port = server.start(database.url());
        honest_crowds(database, port);
    }
    {
        flx_process::AppServerProcess server(server_program);
        const int port = server.start(database.url());
        print_row("1 client, quiet: the cost of one call", crowd(port, 1, false, phase_seconds));
        const Figures quiet = crowd(port, 16, false, phase_seconds);
        print_row("16 honest clients, quiet (baseline)", quiet);
        const Figures busy = hostile_crowd(port, phase_seconds);
        std::printf("  %-44s p50 %.2f   p99 %.2f\n", "    ratio beside hostile / quiet", busy.p50 / quiet.p50,
                    busy.p99 / quiet.p99);
    }
    {
        flx_process::AppServerProcess server(server_program);
        const int port = server.start(database.url());
        guessing_flood(port);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_load [--seconds S] [--server PATH]   (PATH: another flx-appserver build to compare)");
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--seconds") phase_seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--server") server_program = argv[i + 1];
    }
    std::signal(SIGPIPE, SIG_IGN);
    run_backend(db::Backend::SQLite);
    if (flx_test::backend_available(db::Backend::PostgreSQL)) run_backend(db::Backend::PostgreSQL);
    else std::printf("\nPostgreSQL: FLX_TEST_PG_URL not set, skipped\n");
    return 0;
}
