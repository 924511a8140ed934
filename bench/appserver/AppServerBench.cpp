// Latency of GetClienteData (median and 99th percentile) through the workstation's connection,
// next to a bare HTTP round trip on the same server library (from cpp-httplib's client and from
// the workstation's own plain connection, the one the call goes over) and the raw query; the month load
// GetClienteCliente at 1 000, 10 000 and 100 000 clients next to the same query run raw; the same
// small call over TLS next to plain HTTP, each on a keep-alive connection; and, on
// PostgreSQL, the rate of single-entry SetClienteData calls from 32 concurrent clients next to
// pgbench running the same insert on the same database, PostgreSQL on CPUs of its own in both
// ways. Prints the figures and their ratios.
// Fair baselines: every side keeps one connection for all its calls, the tables are analysed,
// the latency figures run with this process and the servers it starts on one CPU (a ping-pong
// pair that drifts across CPUs pays a wake-up per message), and the measured ways alternate in
// rounds whose median ratio is reported.
//   bench_appserver [calls] [cpu] [reads|small|month|writes]  PostgreSQL figures need
//   FLX_TEST_PG_URL (scripts/pg-temp); without the third argument every figure is taken; small
//   takes the small call alone (plain and TLS), month the month load alone, reads both.
#include <httplib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <variant>
#include <vector>
#include "appserver/Auth.h"
#include "bench/support/BeastEcho.h"
#include "appserver/Methods.h"
#include "appserver/Rpc.h"
#include "bench/support/MeasuredCompany.h"
#include "db/Operators.h"
#include "db/TextOrder.h"
#include "services/net/PlainHttp.h"
#include "services/Session.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/support/Process.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestDb.h"
#include "vcl/data/ClientDataSet.h"
#include "bench/support/Usage.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr double jun01 = 46174, jun30 = 46203;  // OLE days of 2026-06-01 and 2026-06-30
constexpr int concurrent_clients = 32;
constexpr int rate_seconds = 3;

// The month's clients as the server reads them.
std::string month_clients_sql(db::Backend backend) {
    return "SELECT C.NRINSJURCLIE, C.NMRAZSOCCLIE, C.CDCLIENTE, C.IDTPIJURCLIE, :EMPRESA AS CDEMPRESA "
           "FROM CLIENTE C WHERE C.CDCLIENTE IN (SELECT P.CDCLIENTE FROM PREVENTRADA P "
           "WHERE P.CDEMPRESA = :EMPRESA AND P.DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO) "
           "ORDER BY " + db::in_byte_order(backend, {"C.NRINSJURCLIE", "C.CDCLIENTE"});
}

struct Latency {
    double median_us, p99_us;
};

constexpr int rounds = 10;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Latency measure(int calls, const std::function<void()>& once) {
    std::vector<double> us;
    us.reserve(calls);
    for (int i = 0; i < calls; ++i) {
        const auto start = Clock::now();
        once();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

// Each way measured in turn, `rounds` times over: the latencies of all calls of each way, and
// the median over the rounds of the ratio first / (sum of the others up to `baselines`; the ways
// after those are measured alongside only).
struct Interleaved {
    std::vector<Latency> ways;
    double median_ratio;
    std::vector<std::vector<double>> round_medians;  // of each way, round by round
    // The median over the rounds of way / (sum of `baselines`).
    double ratio(std::size_t way, const std::vector<std::size_t>& baselines) const {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < round_medians[way].size(); ++r) {
            double sum = 0;
            for (const auto b : baselines) sum += round_medians[b][r];
            ratios.push_back(round_medians[way][r] / sum);
        }
        return median(ratios);
    }
};

Interleaved interleave(int calls, const std::vector<std::function<void()>>& ways, std::size_t baselines = 0) {
    if (baselines == 0) baselines = ways.size() - 1;
    for (const auto& way : ways) measure(calls / 10 + 1, way);  // warm-up
    std::vector<std::vector<double>> medians(ways.size());
    std::vector<double> ratios;
    std::vector<Latency> all(ways.size());
    for (int r = 0; r < rounds; ++r) {
        double others = 0;
        for (std::size_t w = 0; w < ways.size(); ++w) {
            const Latency l = measure(std::max(1, calls / rounds), ways[w]);
            medians[w].push_back(l.median_us);
            if (w > 0 && w <= baselines) others += l.median_us;
        }
        ratios.push_back(medians[0].back() / others);
    }
    for (std::size_t w = 0; w < ways.size(); ++w) all[w] = {median(medians[w]), 0};
    return {all, median(ratios), medians};
}

// Runs this process, and the servers it starts from now on, on one CPU, or again on the CPUs it
// was given at its start (-1), such as those of a taskset around it.
const cpu_set_t& given_cpus() {
    static const cpu_set_t given = [] {
        cpu_set_t set;
        sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    return given;
}

void pin_to(int cpu) {
    cpu_set_t set = given_cpus();
    if (cpu >= 0) {
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

std::string random_password() {
    std::random_device rd;
    std::string p = "bench-";
    for (int i = 0; i < 16; ++i) p += static_cast<char>('a' + rd() % 26);
    return p;
}

// Company 01, clients B000..B099 with an entry on every fourth day of six months; the measured
// client B007 thus has about eight entries in June.
void seed(db::Connection& conn, const std::string& password) {
    bench::SeedMeasuredCompany(conn, 4, 9);
    db::add_operator(conn, "bench", "Medida", password);
    db::grant(conn, "bench", "01");
    conn.execute("ANALYZE");
}

// A bare HTTP server in a process of its own, as flx-appserver is, so that the round trip
// crosses processes the same way. `serve` runs in that process: it binds, tells its port through
// `bound`, and serves until killed.
struct BareServer {
    using Serve = std::function<void(const std::function<void(int port)>& bound)>;
    pid_t pid = -1;
    int port = 0;
    explicit BareServer(const Serve& serve) {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            serve([&](int bound) {
                if (write(ready[1], &bound, sizeof bound) != sizeof bound) _exit(1);
            });
            _exit(0);
        }
        if (read(ready[0], &port, sizeof port) != sizeof port) throw std::runtime_error("bare server");
        close(ready[0]);
        close(ready[1]);
    }
    ~BareServer() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// The server's own HTTP library, Boost.Beast, answering each call with its body: the floor;
// given work, it does that work for each call before it answers.
void serve_beast_echo(const std::function<void(int)>& bound, std::function<void()> each_request = {}) {
    boost::asio::io_context io{1};
    bench::BeastEcho echo(io, std::move(each_request));
    bound(echo.port());
    io.run();
}

// cpp-httplib's threaded server with one trivial endpoint, the floor the server was first
// measured against, printed beside it.
void serve_httplib(const std::function<void(int)>& bound) {
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1u << 30);  // one connection for every call, as flx-appserver keeps
    server.Post("/echo", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"jsonrpc":"2.0","id":1,"result":null})", "application/json");
    });
    bound(server.bind_to_any_port("127.0.0.1"));
    server.listen_after_bind();
}

httplib::Client bare_client(const BareServer& bare) {
    httplib::Client client("127.0.0.1", bare.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    return client;
}

// Connects as the session's security says; the benchmark's servers are plain unless told.
void connect_session(services::TNetConnection& net, int port,
                     const services::ServerSecurity& security = {"", true}) {
    services::Session().WebSecurity = security;
    net.Host = "127.0.0.1";
    net.Port = port;
    net.Open();
}

// The same small call on a kept-alive TLS connection and on a plain one, to servers of the same
// build on the same database: what TLS adds to a call once its handshake is done.
void tls_cost(const std::string& label, flx_test::TestDb& database, int calls) {
    const std::string folder = "/tmp/flx-bench-tls-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const flx_test::TestAuthority authority(folder, "bench authority");
    const auto certificate = authority.issue("server", {"127.0.0.1"});
    flx_test::ServerProcess plain(database.url());
    flx_test::ServerProcess tls(database.url(), {"--tls-cert", certificate.certificate, "--tls-key", certificate.key});
    services::TNetConnection plain_net, tls_net;
    connect_session(plain_net, plain.port());
    connect_session(tls_net, tls.port(), {authority.own().certificate, false});
    const std::vector<services::TNetArg> args = {std::string("01"), std::string("B007"), jun30, jun01};
    const Interleaved m = interleave(calls, {
        [&] { services::CheckPacketServ(tls_net.AppServerText("GetClienteData", args)); },
        [&] { services::CheckPacketServ(plain_net.AppServerText("GetClienteData", args)); },
    });
    std::filesystem::remove_all(folder);
    std::printf("GetClienteData on %s over TLS and plain HTTP, kept-alive connections (%d calls in %d rounds)\n",
                label.c_str(), calls, rounds);
    std::printf("  %-34s median %8.1f us\n", "call over TLS", m.ways[0].median_us);
    std::printf("  %-34s median %8.1f us\n", "call over plain HTTP (baseline)", m.ways[1].median_us);
    std::printf("  ratio TLS / plain, median of rounds: %.2f\n\n", m.median_ratio);
}

void latency_figures(const std::string& label, flx_test::TestDb& database, int calls) {
    flx_test::ServerProcess server(database.url());
    services::TNetConnection net;
    connect_session(net, server.port());
    const std::vector<services::TNetArg> args = {std::string("01"), std::string("B007"), jun30, jun01};
    const auto rows = services::CheckPacketServ(net.AppServerText("GetClienteData", args)).Packet().rows.size();

    const char* const raw_sql =
        "SELECT CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR FROM PREVENTRADA "
        "WHERE CDEMPRESA = :EMPRESA AND CDCLIENTE = :CLIENTE "
        "AND DTPREVENTR BETWEEN :PRIMEIRO AND :ULTIMO ORDER BY DTPREVENTR";
    const db::Params raw_params = {{"EMPRESA", std::string("01")}, {"CLIENTE", std::string("B007")},
                                   {"PRIMEIRO", db::Date{2026, 6, 1}}, {"ULTIMO", db::Date{2026, 6, 30}}};

    const BareServer beast([](const std::function<void(int)>& bound) { serve_beast_echo(bound); }), threaded(serve_httplib);
    // The floor as the server meets it: the raw query run in the bare server's process for each
    // call, between the client's turns on the same CPU, where a query run many times in a row
    // here finds everything it touches still in the caches. Its rows are read one at a time and
    // none kept, as the server reads them.
    const BareServer beast_querying([&](const std::function<void(int)>& bound) {
        auto own_conn = database.connect();
        serve_beast_echo(bound, [&] { own_conn->query_each(raw_sql, raw_params, [](const std::vector<db::Value>&) {}); });
    });
    httplib::Client beast_client = bare_client(beast), threaded_client = bare_client(threaded),
                    querying_client = bare_client(beast_querying);
    const std::string bare_body = json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "GetClienteData"},
                                       {"params", {"01", "B007", jun30, jun01}}}.dump();

    auto conn = database.connect();

    // What the server does inside the call, without the transport: the same request body handled
    // in this process on a connection of its own, the credential remembered as the server has it.
    auto own = database.connect();
    const auto stored = appserver::find_stored_operator(*own, "bench");
    const std::string body = json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "GetClienteData"},
                                  {"params", {"01", "B007", jun30, jun01}}}.dump();
    const auto inside = [&] {
        appserver::handle_request(body, appserver::CallContext(*own, "bench", {},
                                                               appserver::RememberedCredential{"bench", *stored}));
    };

    // What the workstation does around the exchange: its request built and written out as its
    // connection does, and the reply that came read into a packet.
    const std::string reply = net.AppServerText("GetClienteData", args);
    const auto workstation = [&] {
        const std::string request = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"GetClienteData\",\"params\":" +
                                    services::TNetConnection::ParamsText(args) + "}";
        services::CheckPacketServ(reply);
    };

    // The workstation's own plain connection, which the call goes over, on the same two bare
    // servers: the floor of the same client library as the call's.
    services::PlainHttpConnection own_client("127.0.0.1", beast.port, 5, 5),
        own_querying_client("127.0.0.1", beast_querying.port, 5, 5);
    const auto own_post = [&](services::PlainHttpConnection& client) {
        client.Send("POST", "/echo", {}, bare_body, "application/json");
    };

    const Interleaved m = interleave(calls, {
        [&] { services::CheckPacketServ(net.AppServerText("GetClienteData", args)); },
        [&] { beast_client.Post("/echo", bare_body, "application/json"); },
        [&] { conn->query(raw_sql, raw_params); },
        inside,
        workstation,
        [&] { threaded_client.Post("/echo", bare_body, "application/json"); },
        [&] { querying_client.Post("/echo", bare_body, "application/json"); },
        [&] { own_post(own_client); },
        [&] { own_post(own_querying_client); },
    }, 2);
    std::printf("GetClienteData on %s (%zu rows, %d calls in %d rounds)\n", label.c_str(), rows, calls, rounds);
    std::printf("  %-34s median %8.1f us\n", "call through flx-appserver", m.ways[0].median_us);
    std::printf("  %-34s median %8.1f us\n", "bare HTTP round trip (baseline)", m.ways[1].median_us);
    std::printf("  %-34s median %8.1f us\n", "  the same on cpp-httplib's server", m.ways[5].median_us);
    std::printf("  %-34s median %8.1f us\n", "  the same from the plain connection", m.ways[7].median_us);
    std::printf("  %-34s median %8.1f us\n", "raw query (baseline)", m.ways[2].median_us);
    std::printf("  %-34s median %8.1f us\n", "bare round trip running the query", m.ways[6].median_us);
    std::printf("  %-34s median %8.1f us\n", "of the call: inside the server", m.ways[3].median_us);
    std::printf("  %-34s median %8.1f us\n", "of the call: the workstation's part", m.ways[4].median_us);
    std::printf("  %-34s median %8.1f us\n", "of the call: the rest (transport)",
                m.ways[0].median_us - m.ways[1].median_us - m.ways[3].median_us - m.ways[4].median_us);
    std::printf("  ratio call / (HTTP + query), median of rounds: %.2f\n", m.median_ratio);
    std::printf("  the same with cpp-httplib's round trip:        %.2f\n", m.ratio(0, {5, 2}));
    std::printf("  call / bare round trip running the query:      %.2f\n", m.ratio(0, {6}));
    std::printf("  from the workstation's plain connection, the client the call goes over:\n");
    std::printf("    call / (HTTP + query):                       %.2f\n", m.ratio(0, {7, 2}));
    std::printf("    call / bare round trip running the query:    %.2f\n\n", m.ratio(0, {8}));
}

// A company of its own, "03", with `clients` clients that each have one entry in June 2026.
void seed_month(db::Connection& conn, int clients) {
    const std::string n = std::to_string(clients);
    conn.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('03', 'Empresa grande')");
    if (conn.backend() == db::Backend::PostgreSQL) {
        conn.execute("INSERT INTO CLIENTE SELECT 'M' || lpad(i::text, 6, '0'), "
                     "lpad((i * 7919 % 1000003)::text, 14, '0'), 'Cliente de medida ' || i, 'Cliente', 'J' "
                     "FROM generate_series(1, " + n + ") i");
        conn.execute("INSERT INTO PREVENTRADA SELECT '03', CDCLIENTE, make_date(2026, 6, 1 + "
                     "substr(CDCLIENTE, 2)::int % 28), 100 FROM CLIENTE WHERE CDCLIENTE LIKE 'M%'");
    } else {
        conn.execute("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + n + ") "
                     "INSERT INTO CLIENTE SELECT 'M' || substr('00000' || I, -6), "
                     "substr('0000000000000' || (I * 7919 % 1000003), -14), 'Cliente de medida ' || I, "
                     "'Cliente', 'J' FROM N");
        conn.execute("INSERT INTO PREVENTRADA SELECT '03', CDCLIENTE, printf('2026-06-%02d', 1 + "
                     "CAST(substr(CDCLIENTE, 2) AS INTEGER) % 28), 100 FROM CLIENTE WHERE CDCLIENTE LIKE 'M%'");
    }
    db::grant(conn, "bench", "03");
    conn.execute("ANALYZE");
}

// GetClienteCliente of a month with `clients` clients, through the server into a table, next
// to the same query run raw on a connection of the same settings (db::connect's, as the server's);
// returns the call's time.
double month_load(const std::string& label, int clients) {
    flx_test::TestDb database(label == "PostgreSQL" ? db::Backend::PostgreSQL : db::Backend::SQLite);
    db::add_operator(database.conn(), "bench", "Medida", services::Session().OperatorPassword);
    seed_month(database.conn(), clients);
    flx_test::ServerProcess server(database.url());
    services::TNetConnection net;
    connect_session(net, server.port());
    const std::vector<services::TNetArg> args = {std::string("03"), jun01, jun30};
    auto conn = database.connect();
    const db::Params raw_params = {{"EMPRESA", std::string("03")}, {"PRIMEIRO", db::Date{2026, 6, 1}},
                                   {"ULTIMO", db::Date{2026, 6, 30}}};
    const std::string raw_sql = month_clients_sql(database.backend());
    vcl::ClientDataSet table("cdsClienteCliente");
    const int calls = std::max(3, 200000 / clients);
    // The best raw query reads each row and keeps none, as the server does; the same query with
    // every row kept is measured beside it.
    const Interleaved m = interleave(calls, {
        [&] { table.LoadFromPacket(services::CheckPacketServ(net.AppServerText("GetClienteCliente", args))); },
        [&] { conn->query_each(raw_sql, raw_params, [](const std::vector<db::Value>&) {}); },
        [&] { conn->query(raw_sql, raw_params); },
    }, 1);
    std::printf("  %-10s %7d clients: call %9.2f ms, raw query %9.2f ms (%.2f ms with the rows kept), ratio %.2f "
                "(%.2f us per client)\n", label.c_str(), clients, m.ways[0].median_us / 1000,
                m.ways[1].median_us / 1000, m.ways[2].median_us / 1000, m.median_ratio, m.ways[0].median_us / clients);
    return m.ways[0].median_us;
}

// CPU seconds that process `pid` has used, and with `reaped` those of its children it has waited
// for as well; 0 when it is not there.
double cpu_seconds(pid_t pid, bool reaped) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto after_name = stat.rfind(')');
    if (after_name == std::string::npos) return 0;
    std::istringstream fields(stat.substr(after_name + 2));
    std::vector<std::string> f((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
    if (f.size() < 15) return 0;
    // From the state on: utime, stime, cutime and cstime are the 12th to 15th fields.
    double ticks = std::stod(f[11]) + std::stod(f[12]);
    if (reaped) ticks += std::stod(f[13]) + std::stod(f[14]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The PostgreSQL server listening on `port`: its postmaster (whose command line names the port)
// and the processes it runs now.
struct PostgresProcesses {
    pid_t postmaster = -1;
    std::vector<pid_t> children;
};

PostgresProcesses postgres_processes(int port) {
    const std::string named = "port=" + std::to_string(port);
    std::vector<std::pair<pid_t, pid_t>> postgres;  // pid, parent
    PostgresProcesses found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        if (!std::getline(comm, command) || command != "postgres") continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream after(text.substr(text.rfind(')') + 2));
        std::string state;
        pid_t parent = 0;
        after >> state >> parent;
        const pid_t pid = std::stoi(name);
        postgres.emplace_back(pid, parent);
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string line((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        std::replace(line.begin(), line.end(), '\0', ' ');
        const bool ends_with_name = line.size() >= named.size() &&
                                    line.compare(line.size() - named.size(), named.size(), named) == 0;
        if (line.find(named + " ") != std::string::npos || ends_with_name)
            found.postmaster = pid;
    }
    for (const auto& [pid, parent] : postgres)
        if (parent == found.postmaster) found.children.push_back(pid);
    return found;
}

// CPU seconds used by the PostgreSQL server on `port`: its postmaster, the processes it runs
// now, and those it ran that are gone.
double postgres_cpu_seconds(int port) {
    const auto postgres = postgres_processes(port);
    if (postgres.postmaster < 0) return 0;
    double seconds = cpu_seconds(postgres.postmaster, true);
    for (const pid_t pid : postgres.children) seconds += cpu_seconds(pid, false);
    return seconds;
}

// Puts the PostgreSQL server on `port` (postmaster and every process it runs; the sessions it
// starts later inherit the postmaster's CPUs) on `cpus`; false when it is not found or may not
// be moved.
bool pin_postgres(int port, const cpu_set_t& cpus) {
    const auto postgres = postgres_processes(port);
    if (postgres.postmaster < 0 || sched_setaffinity(postgres.postmaster, sizeof cpus, &cpus) != 0) return false;
    for (const pid_t pid : postgres.children) sched_setaffinity(pid, sizeof cpus, &cpus);
    return true;
}

// The port in a postgresql:// URL.
int database_port(const std::string& url) {
    std::smatch m;
    return std::regex_search(url, m, std::regex(R"(:([0-9]+)/)")) ? std::stoi(m[1]) : 0;
}

double own_cpu_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct InsertRun {
    double per_second = 0;
    double server_cpu_us = 0;   // flx-appserver's CPU per call
    double clients_cpu_us = 0;  // the workstations' (this process's) CPU per call
};

// Single-entry inserts from concurrent clients for a fixed time; each client its own client code
// (B000..B031) and dates no other insert of any round has, so that no insert collides.
InsertRun server_insert_rate(const flx_test::ServerProcess& server, int round) {
    const json fields = json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
        {"name":"CDCLIENTE","type":"string","size":21},{"name":"DTPREVENTR","type":"datetime"},
        {"name":"VRPREVENTR","type":"float"}])");
    std::atomic<long> done{0}, failed{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    Clock::time_point deadline;
    for (int t = 0; t < concurrent_clients; ++t)
        threads.emplace_back([&, t] {
            services::TNetConnection net;
            connect_session(net, server.port());
            char code[8];
            std::snprintf(code, sizeof code, "B%03d", t);
            while (!go) std::this_thread::yield();
            for (double day = 2 + t * 70000 + round * 10000; Clock::now() < deadline; ++day) {
                json set = json::object();
                set["fields"] = fields;
                set["changes"] = std::vector<json>{{{"op", "insert"}, {"new", {"01", code, day, 1.5}}}};
                const json reply = net.AppServer("SetClienteData", {set});
                (reply.contains("result") ? done : failed)++;
            }
        });
    const double server_before = cpu_seconds(server.pid(), false), clients_before = own_cpu_seconds(RUSAGE_SELF);
    deadline = Clock::now() + std::chrono::seconds(rate_seconds);
    go = true;
    for (auto& t : threads) t.join();
    if (failed) std::printf("  (%ld calls failed)\n", failed.load());
    const double calls = static_cast<double>(std::max(1L, done.load()));
    return {calls / rate_seconds, (cpu_seconds(server.pid(), false) - server_before) * 1e6 / calls,
            (own_cpu_seconds(RUSAGE_SELF) - clients_before) * 1e6 / calls};
}

double pgbench_insert_rate(const flx_test::TestDb& database) {
    const char* bin = std::getenv("FLX_PG_BIN");
    const std::string pgbench = std::string(bin ? bin : "/usr/lib/postgresql/15/bin") + "/pgbench";
    auto conn = database.connect();
    conn->execute("CREATE SEQUENCE IF NOT EXISTS FLX_BENCH_DAY");
    const std::string script = "/tmp/flx-bench-insert-" + std::to_string(getpid()) + ".sql";
    std::ofstream(script) <<
        "BEGIN;\n"
        "INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR) VALUES ('01', "
        "'B' || lpad((50 + :client_id)::text, 3, '0'), DATE '2400-01-01' + "
        "(nextval('flx_bench_day') % 2000000)::int, 1.5);\n"
        "COMMIT;\n";
    const auto result = flx_test::run_process(
        {pgbench, "-n", "-c", std::to_string(concurrent_clients), "-j", "8", "-T",
         std::to_string(rate_seconds), "-f", script, database.url()});
    std::remove(script.c_str());
    std::smatch m;
    if (!std::regex_search(result.out, m, std::regex(R"(tps = ([0-9.]+) \(without initial)"))) {
        std::printf("  pgbench gave no rate: %s\n", result.err.c_str());
        return 0;
    }
    return std::stod(m[1]);
}

// The given CPUs split in two: the first third (at least one) for PostgreSQL, the rest for what
// drives it (pgbench, or flx-appserver and the workstations). With one CPU both share it.
std::pair<cpu_set_t, cpu_set_t> database_and_driver_cpus() {
    std::vector<int> given;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &given_cpus())) given.push_back(c);
    const std::size_t for_database = given.size() < 2 ? given.size() : (given.size() + 2) / 3;
    cpu_set_t database, driver;
    CPU_ZERO(&database);
    CPU_ZERO(&driver);
    for (std::size_t i = 0; i < given.size(); ++i) CPU_SET(given[i], i < for_database ? &database : &driver);
    if (given.size() < 2) driver = database;
    return {database, driver};
}

std::string cpu_list(const cpu_set_t& set) {
    std::string list;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) list += (list.empty() ? "" : ",") + std::to_string(c);
    return list;
}

// SetClienteData of one entry from 32 clients through flx-appserver against pgbench's
// BEGIN/INSERT/COMMIT of the same row, in alternating rounds. PostgreSQL sits on the same CPUs of
// its own in both ways and what drives it on the others, so the ratio compares the pace the
// database keeps under each driver; the CPU per insert of each side is shown beside it.
void write_figures(flx_test::TestDb& database) {
    constexpr int write_rounds = 5;
    const int pg_port = database_port(database.url());
    const auto [database_cpus, driver_cpus] = database_and_driver_cpus();
    cpu_set_t postgres_before;
    const auto postgres = postgres_processes(pg_port);
    const bool pinned = postgres.postmaster >= 0 &&
                        sched_getaffinity(postgres.postmaster, sizeof postgres_before, &postgres_before) == 0 &&
                        pin_postgres(pg_port, database_cpus);
    sched_setaffinity(0, sizeof driver_cpus, &driver_cpus);
    std::printf("Single-entry SetClienteData, %d concurrent clients, %d rounds of %d s each way, PostgreSQL\n",
                concurrent_clients, write_rounds, rate_seconds);
    if (pinned)
        std::printf("  PostgreSQL on CPUs %s; flx-appserver and the workstations, or pgbench, on CPUs %s\n",
                    cpu_list(database_cpus).c_str(), cpu_list(driver_cpus).c_str());
    else
        std::printf("  (PostgreSQL could not be pinned: it shares the CPUs of what drives it)\n");

    const flx_test::ServerProcess server(database.url(), {"--threads", std::to_string(concurrent_clients + 8)});
    std::vector<double> server_rates, pgbench_rates, ratios;
    double server_calls = 0, pgbench_calls = 0, pg_via_server = 0, pg_via_pgbench = 0;
    double server_cpu = 0, workstations_cpu = 0, pgbench_cpu = 0;
    const auto reaped = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };  // sessions' ends
    for (int round = 0; round < write_rounds; ++round) {
        const double pg_start = postgres_cpu_seconds(pg_port);
        const InsertRun run = server_insert_rate(server, round);
        reaped();
        const double pg_middle = postgres_cpu_seconds(pg_port), pgbench_before = own_cpu_seconds(RUSAGE_CHILDREN);
        const double pgbench_rate = pgbench_insert_rate(database);
        reaped();
        const double pg_end = postgres_cpu_seconds(pg_port);
        const double calls = run.per_second * rate_seconds, pgbench_done = pgbench_rate * rate_seconds;
        server_rates.push_back(run.per_second);
        pgbench_rates.push_back(pgbench_rate);
        if (pgbench_rate > 0) ratios.push_back(run.per_second / pgbench_rate);
        server_calls += calls;
        pgbench_calls += pgbench_done;
        pg_via_server += pg_middle - pg_start;
        pg_via_pgbench += pg_end - pg_middle;
        server_cpu += run.server_cpu_us * calls / 1e6;
        workstations_cpu += run.clients_cpu_us * calls / 1e6;
        pgbench_cpu += own_cpu_seconds(RUSAGE_CHILDREN) - pgbench_before;
    }
    if (pinned) pin_postgres(pg_port, postgres_before);
    sched_setaffinity(0, sizeof given_cpus(), &given_cpus());

    const auto per = [](double seconds, double calls) { return seconds * 1e6 / std::max(1.0, calls); };
    std::printf("  %-34s %10.0f per second (median of rounds)\n", "through flx-appserver", median(server_rates));
    std::printf("  %-34s %10.0f per second (median of rounds)\n", "pgbench, same insert (baseline)",
                median(pgbench_rates));
    if (!ratios.empty()) std::printf("  ratio flx-appserver / pgbench, median of rounds: %.2f\n", median(ratios));
    const double pg_server = per(pg_via_server, server_calls), pg_pgbench = per(pg_via_pgbench, pgbench_calls);
    const double drive_server = per(server_cpu + workstations_cpu, server_calls), drive_pgbench = per(pgbench_cpu, pgbench_calls);
    std::printf("  CPU per insert            %12s %12s\n", "flx-appserver", "pgbench");
    std::printf("    PostgreSQL              %9.0f us %9.0f us   (ratio %.2f)\n", pg_server, pg_pgbench,
                pg_pgbench / std::max(1.0, pg_server));
    std::printf("    driver                  %9.0f us %9.0f us   (flx-appserver %.0f + workstations %.0f)\n",
                drive_server, drive_pgbench, per(server_cpu, server_calls), per(workstations_cpu, server_calls));
    std::printf("    both sides              %9.0f us %9.0f us\n\n", pg_server + drive_server, pg_pgbench + drive_pgbench);
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_appserver [calls] [cpu] [reads|small|month|writes]   (PostgreSQL figures need FLX_TEST_PG_URL: scripts/pg-temp)");
    const int calls = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int cpu = argc > 2 ? std::atoi(argv[2]) : 2;
    const std::string part = argc > 3 ? argv[3] : "";
    const bool all = part.empty(), reads = all || part == "reads";
    const bool small_call = reads || part == "small", month = reads || part == "month", writes = all || part == "writes";
    const std::string password = random_password();
    services::Session().OperatorCode = "bench";
    services::Session().OperatorPassword = password;

    for (const auto backend : {db::Backend::SQLite, db::Backend::PostgreSQL}) {
        if (!flx_test::backend_available(backend)) {
            std::printf("%s: not available here, skipped\n\n", flx_test::backend_name(backend).c_str());
            continue;
        }
        const std::string label = flx_test::backend_name(backend);
        flx_test::TestDb database(backend);
        seed(database.conn(), password);
        pin_to(cpu);
        if (small_call) {
            latency_figures(label, database, calls);
            tls_cost(label, database, calls);
        }
        if (month) {
            std::printf("GetClienteCliente, the month's clients into a table, on %s\n", label.c_str());
            const double small = month_load(label, 1000);
            month_load(label, 10000);
            const double large = month_load(label, 100000);
            std::printf("  100 times the clients in %.0f times the time\n\n", large / small);
        }
        pin_to(-1);
        if (writes && backend == db::Backend::PostgreSQL) write_figures(database);
    }
    return 0;
}
