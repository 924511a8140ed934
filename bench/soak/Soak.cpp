// The soak of flx-appserver: 64 keep-alive clients for some minutes on loopback, each mixing
// every method — reads, inserts, updates, deletes, whole-client and whole-date deletions, stale
// updates (conflicts), refused values and duplicates, a wrong password and a company not granted
// now and then — through the server with its default settings. Each client owns one company, so
// it knows what every stored row must be; at the end the database is compared with what the
// clients expect. The server's resident memory is read at the end of every tenth of the run (the
// third after the warm-up, the middle, the end). Exits non-zero on any unexpected answer,
// a stored row not as expected, or a memory figure at the middle or the end more than 10 % above
// the one after warm-up. With --tls the server has a certificate of a
// throw-away authority and every client speaks TLS to it, verifying it.
//   bench_soak [--minutes M] [--backend sqlite|postgresql] [--tls]   (PostgreSQL: FLX_TEST_PG_URL)
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "db/Operators.h"
#include "tests/appserver/RawHttp.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestDb.h"
#include "tools/process/AppServerProcess.h"
#include "bench/support/Usage.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 64;
constexpr int kCustomers = 20;        // clients of the forecast, shared by every soak client
constexpr double kJune1 = 46174;      // OLE day numbers of June 2026
constexpr double kJune30 = 46203;
const std::string kPassword = "soak-S3nha-longa";
const std::string kPath = "/rpc/FLX00900.rdmPrevEntrada";

std::string Company(int client) { return std::to_string(10 + client); }
std::string Customer(int n) {
    char code[8];
    std::snprintf(code, sizeof code, "S%02d", n);
    return code;
}

void Seed(db::Connection& conn) {
    db::Transaction tx(conn);
    for (int c = 0; c < kClients; ++c)
        conn.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES (:C, :N)",
                     {{"C", Company(c)}, {"N", "Empresa " + Company(c)}});
    conn.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Sem acesso')");
    for (int n = 0; n < kCustomers; ++n)
        conn.execute("INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE) "
                     "VALUES (:C, :I, :N, :N, 'J')",
                     {{"C", Customer(n)}, {"I", "4252011000" + std::to_string(1000 + n)}, {"N", "Cliente " + Customer(n)}});
    tx.commit();
    db::add_operator(conn, "soak", "Soak", kPassword);
    db::add_operator(conn, "intruso", "Intruso", kPassword);
    for (int c = 0; c < kClients; ++c) db::grant(conn, "soak", Company(c));
}

// The request over TLS on a connected socket (the intruder verifies nothing: it only guesses);
// the start of the reply in `head`.
bool ExchangeOverTls(int fd, const std::string& request, char* head, int size) {
    static SSL_CTX* const context = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    const bool ok = SSL_connect(ssl) == 1 &&
                    SSL_write(ssl, request.data(), static_cast<int>(request.size())) == static_cast<int>(request.size()) &&
                    SSL_read(ssl, head, size) > 12;
    SSL_free(ssl);
    return ok;
}

// One request written from a given loopback address, over TLS when asked; the reply's status, or
// -1.
int PostFrom(const char* address, int port, const std::string& request, bool tls) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, address, &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    int status = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        char head[64] = {};
        const bool answered = tls ? ExchangeOverTls(fd, request, head, sizeof head - 1)
                                  : send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                                            static_cast<ssize_t>(request.size()) &&
                                        recv(fd, head, sizeof head - 1, 0) > 12;
        if (answered && std::sscanf(head, "HTTP/1.1 %d", &status) != 1) status = -1;
    }
    close(fd);
    return status;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The server's resident memory between its password checks: the lowest of ten readings over two
// seconds. A check (Argon2id at its interactive limits) holds 64 MiB for a fraction of a second
// and gives it back at once; a single reading that met one would show that, not any growth.
long SettledResidentKiB(pid_t pid) {
    long lowest = -1;
    for (int reading = 0; reading < 10; ++reading) {
        const long now = ResidentKiB(pid);
        if (now >= 0 && (lowest < 0 || now < lowest)) lowest = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return lowest;
}

struct Tally {
    std::atomic<long> calls{0};
    std::atomic<long> unexpected{0};
    std::mutex mutex;
    std::map<std::string, long> byKind;
    std::vector<std::string> firstProblems;

    void Count(const std::string& kind) {
        std::lock_guard lock(mutex);
        ++byKind[kind];
    }
    void Problem(const std::string& what) {
        ++unexpected;
        std::lock_guard lock(mutex);
        if (firstProblems.size() < 20) firstProblems.push_back(what);
    }
};

// One workstation: its own connection, company and idea of what is stored there.
class SoakClient {
public:
    // `authority`: the certificate to verify the server's against, over TLS; empty: plain HTTP.
    SoakClient(int index, int port, const std::string& authority, Tally& tally)
        : company_(Company(index)), http_(MakeHttp(port, authority)), tls_(!authority.empty()),
          tally_(tally), random_(1000 + index) {
        http_->set_keep_alive(true);
        http_->set_tcp_nodelay(true);
        http_->set_read_timeout(30, 0);
        http_->set_basic_auth("soak", kPassword);
    }

    void RunUntil(Clock::time_point end, int port) {
        while (Clock::now() < end) Step(port);
    }

    // What the client expects stored, as "company|client|day|cents" lines.
    std::vector<std::string> Expected() const {
        std::vector<std::string> rows;
        for (const auto& [key, cents] : stored_)
            rows.push_back(company_ + "|" + Customer(key.first) + "|" + std::to_string(key.second) + "|" +
                           std::to_string(cents));
        return rows;
    }

private:
    using Key = std::pair<int, int>;  // customer, day of June

    static json Fields() {
        return json::array({{{"name", "CDEMPRESA"}, {"type", "string"}, {"size", 2}},
                            {{"name", "CDCLIENTE"}, {"type", "string"}, {"size", 21}},
                            {{"name", "DTPREVENTR"}, {"type", "datetime"}},
                            {{"name", "VRPREVENTR"}, {"type", "float"}}});
    }
    json Row(const Key& key, long cents) const {
        return json::array({company_, Customer(key.first), kJune1 + key.second - 1, cents / 100.0});
    }
    static json ChangeSet(json change) { return {{"fields", Fields()}, {"changes", json::array({change})}}; }

    // The reply's error code, 0 for a result; -1 when no JSON-RPC reply came.
    int Call(const std::string& method, json params, json* result = nullptr) {
        const json request = {{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", std::move(params)}};
        ++tally_.calls;
        const auto res = http_->Post(kPath, request.dump(), "application/json");
        if (!res) return -1;
        const json reply = json::parse(res->body, nullptr, false);
        if (!reply.is_object()) return -1;
        if (reply.contains("error")) return reply["error"].value("code", -1);
        if (result) *result = reply["result"];
        return 0;
    }
    void Expect(const std::string& kind, int code, int wanted) {
        tally_.Count(kind);
        if (code != wanted)
            tally_.Problem(company_ + " " + kind + ": code " + std::to_string(code) + ", expected " + std::to_string(wanted));
    }
    void ExpectApplied(const std::string& kind, int code, const json& result, long applied) {
        Expect(kind, code, 0);
        if (code == 0 && result.value("applied", -1L) != applied)
            tally_.Problem(company_ + " " + kind + ": applied " + result.dump() + ", expected " + std::to_string(applied));
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    long SomeCents() { return 1 + Pick(10'000'000); }
    const Key* SomeStored() {
        if (stored_.empty()) return nullptr;
        auto it = stored_.begin();
        std::advance(it, Pick(static_cast<int>(stored_.size())));
        return &it->first;
    }

    // How many stored entries match; they are forgotten when `erase`.
    template <class Match>
    long EraseIf(Match match, bool erase) {
        long count = 0;
        for (auto it = stored_.begin(); it != stored_.end();) {
            const bool hit = match(it->first);
            count += hit;
            it = hit && erase ? stored_.erase(it) : std::next(it);
        }
        return count;
    }

    void Step(int port) {
        json result;
        const int kind = Pick(20);
        if (kind < 5) {  // insert a new entry
            const Key key{Pick(kCustomers), 1 + Pick(30)};
            if (stored_.contains(key)) return;
            const long cents = SomeCents();
            const int code = Call("SetClienteData", {ChangeSet({{"op", "insert"}, {"new", Row(key, cents)}})}, &result);
            ExpectApplied("insert", code, result, 1);
            if (code == 0) stored_[key] = cents;
        } else if (kind < 7) {  // change one, by either view's table
            const Key* key = SomeStored();
            if (!key) return;
            const long cents = SomeCents();
            const char* method = kind == 5 ? "SetClienteData" : "SetDataCliente";
            const int code =
                Call(method, {ChangeSet({{"op", "update"}, {"old", Row(*key, stored_[*key])}, {"new", Row(*key, cents)}})}, &result);
            ExpectApplied("update", code, result, 1);
            if (code == 0) stored_[*key] = cents;
        } else if (kind == 7) {  // delete one
            const Key* key = SomeStored();
            if (!key) return;
            const Key gone = *key;
            const int code = Call("SetDataCliente", {ChangeSet({{"op", "delete"}, {"old", Row(gone, stored_[gone])}})}, &result);
            ExpectApplied("delete", code, result, 1);
            if (code == 0) stored_.erase(gone);
        } else if (kind == 8) {  // a stale update: the conflict, nothing changed
            const Key* key = SomeStored();
            if (!key) return;
            Expect("conflict",
                   Call("SetClienteData", {ChangeSet({{"op", "update"}, {"old", Row(*key, stored_[*key] + 1)}, {"new", Row(*key, 5)}})}),
                   -32002);
        } else if (kind == 9) {  // refused: a duplicate, or a value not above zero
            const Key* key = SomeStored();
            if (key && Pick(2) == 0)
                Expect("duplicate", Call("SetClienteData", {ChangeSet({{"op", "insert"}, {"new", Row(*key, 100)}})}), -32001);
            else
                Expect("refused value", Call("SetClienteData", {ChangeSet({{"op", "insert"}, {"new", Row({Pick(kCustomers), 31}, 0)}})}),
                       -32001);
        } else if (kind == 10 && Pick(4) == 0) {  // the whole of a customer in the month
            const int customer = Pick(kCustomers);
            const auto ofCustomer = [customer](const Key& key) { return key.first == customer; };
            const int code = Call("DeletaDataCliente", {company_, Customer(customer), kJune1, kJune30}, &result);
            ExpectApplied("whole client", code, result, EraseIf(ofCustomer, code == 0));
        } else if (kind == 11 && Pick(4) == 0) {  // the whole of a date
            const int day = 1 + Pick(30);
            const auto ofDay = [day](const Key& key) { return key.second == day; };
            const int code = Call("DeletaClienteData", {company_, kJune1 + day - 1}, &result);
            ExpectApplied("whole date", code, result, EraseIf(ofDay, code == 0));
        } else if (kind == 12) {
            Expect("not granted", Call("GetDataData", {"99", kJune1, kJune30}), -32003);
        } else if (kind == 13 && Pick(10) == 0) {
            WrongPassword(port);
        } else {
            Read();
        }
    }

    // A read of each kind in turn, its row count checked against what this client stored.
    void Read() {
        json result;
        const int customer = Pick(kCustomers);
        const int day = 1 + Pick(30);
        long ofCustomer = 0, ofDay = 0;
        std::map<int, int> customers, days;
        for (const auto& [key, cents] : stored_) {
            ofCustomer += key.first == customer;
            ofDay += key.second == day;
            ++customers[key.first];
            ++days[key.second];
        }
        const auto rows = [&](const json& packet) -> long {
            return packet.is_object() && packet.contains("rows") ? static_cast<long>(packet["rows"].size()) : -1;
        };
        // The call first, then its rows.
        const auto check = [&](const char* kind, const char* method, json params, long wanted) {
            const int code = Call(method, std::move(params), &result);
            Expect(kind, code, 0);
            if (code == 0 && rows(result) != wanted)
                tally_.Problem(company_ + " " + kind + ": " + std::to_string(rows(result)) + " rows, expected " +
                               std::to_string(wanted));
        };
        char text[32];
        std::snprintf(text, sizeof text, "%02d/06/2026", day);
        switch (reads_++ % 8) {
        case 0: check("GetClienteCliente", "GetClienteCliente", {company_, kJune1, kJune30}, customers.size()); break;
        case 1: check("GetDataData", "GetDataData", {company_, kJune1, kJune30}, days.size()); break;
        case 2: check("GetClienteData", "GetClienteData", {company_, Customer(customer), kJune30, kJune1}, ofCustomer); break;
        case 3: check("GetDataCliente", "GetDataCliente", {company_, kJune1 + day - 1}, ofDay); break;
        case 4: check("GetDataAux", "GetDataAux", {company_, std::string(text)}, ofDay); break;
        case 5: check("GetPrevisaoPeriodo", "GetPrevisaoPeriodo", {company_, kJune1, kJune30}, stored_.size()); break;
        case 6: check("GetResumoDia", "GetResumoDia", {company_, kJune1, kJune30}, days.size()); break;
        default:
            Expect("GetClienteMes", Call("GetClienteMes", {Customer(customer), company_, kJune1, kJune30}), 0);
            Expect("GetDataMes", Call("GetDataMes", {Customer(customer), company_, kJune1 + day - 1}), 0);
            Expect("GetResumoMes", Call("GetResumoMes", {company_, kJune1, kJune30}), 0);
            Expect("GetResumoCliente", Call("GetResumoCliente", {company_, kJune1, kJune30}), 0);
        }
    }

    // From 127.0.0.2: the server slows down an address that keeps guessing, and the honest
    // clients here all come from 127.0.0.1.
    void WrongPassword(int port) {
        const json request = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "GetDataData"}, {"params", {company_, kJune1, kJune30}}};
        ++tally_.calls;
        const int status = PostFrom("127.0.0.2", port, flx_test::rpc_post(request.dump(), flx_test::basic_auth_line("intruso", "senha-errada")), tls_);
        // Refused, and after a few in a row the guesser is made to wait (429).
        tally_.Count(status == 429 ? "wrong password, throttled" : "wrong password");
        if (status != 401 && status != 429)
            tally_.Problem(company_ + " wrong password: HTTP " + std::to_string(status));
    }

    static std::unique_ptr<httplib::ClientImpl> MakeHttp(int port, const std::string& authority) {
        if (authority.empty()) return std::make_unique<httplib::ClientImpl>("127.0.0.1", port);
        auto tls = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        tls->set_ca_cert_path(authority);
        tls->enable_server_certificate_verification(true);
        return tls;
    }

    std::string company_;
    std::unique_ptr<httplib::ClientImpl> http_;
    bool tls_;
    Tally& tally_;
    std::mt19937 random_;
    std::map<Key, long> stored_;  // cents
    long id_ = 0;
    long reads_ = 0;
};

std::vector<std::string> StoredRows(db::Connection& conn) {
    const auto result = conn.query(
        "SELECT CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR FROM PREVENTRADA ORDER BY CDEMPRESA, CDCLIENTE, DTPREVENTR");
    std::vector<std::string> rows;
    for (const auto& row : result.rows) {
        const auto date = std::get<db::Date>(row[2]);
        const long cents = std::lround(std::get<double>(row[3]) * 100);
        rows.push_back(std::get<std::string>(row[0]) + "|" + std::get<std::string>(row[1]) + "|" +
                       std::to_string(date.day) + "|" + std::to_string(cents));
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_soak [--minutes M] [--backend sqlite|postgresql] [--tls]   (PostgreSQL: FLX_TEST_PG_URL)");
    double minutes = 10;
    db::Backend backend = db::Backend::SQLite;
    bool tls = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i], value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--tls") tls = true;
        else if (option == "--minutes") minutes = std::stod(value), ++i;
        else if (option == "--backend" && value == "postgresql") backend = db::Backend::PostgreSQL, ++i;
    }
    flx_test::TestDb database(backend);
    Seed(database.conn());
    const std::string folder = "/tmp/flx-soak-tls-" + std::to_string(getpid());
    std::unique_ptr<flx_test::TestAuthority> authority;
    std::vector<std::string> server_options;
    if (tls) {
        std::filesystem::create_directories(folder);
        authority = std::make_unique<flx_test::TestAuthority>(folder, "soak authority");
        const auto certificate = authority->issue("server", {"127.0.0.1"});
        server_options = {"--tls-cert", certificate.certificate, "--tls-key", certificate.key};
    }
    flx_process::AppServerProcess server(FLX_APPSERVER);
    const int port = server.start(database.url(), 0, server_options);

    Tally tally;
    std::vector<std::unique_ptr<SoakClient>> clients;
    for (int c = 0; c < kClients; ++c)
        clients.push_back(std::make_unique<SoakClient>(c, port, authority ? authority->own().certificate : "", tally));
    const auto run = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(minutes * 60));
    const auto start = Clock::now(), end = start + run;
    std::vector<std::thread> threads;
    for (auto& client : clients) threads.emplace_back([&, c = client.get()] { c->RunUntil(end, port); });

    // Memory at the end of every tenth of the run, the last once the clients are done. The warm-up
    // is the first three tenths: in them each database worker's malloc arena grows to its working
    // size (with two arenas in all the figure is flat after the first tenth), and only then does
    // the figure say whether the server keeps what it does not need.
    std::vector<long> memory;
    for (int tenth = 1; tenth < 10; ++tenth) {
        std::this_thread::sleep_until(start + run * tenth / 10);
        memory.push_back(SettledResidentKiB(server.pid()));
    }
    for (auto& thread : threads) thread.join();
    memory.push_back(SettledResidentKiB(server.pid()));
    const long warm = memory[2], middle = memory[4], last = memory.back();

    std::vector<std::string> expected;
    for (const auto& client : clients)
        for (const std::string& row : client->Expected()) expected.push_back(row);
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> stored = StoredRows(database.conn());
    std::sort(stored.begin(), stored.end());
    server.stop();
    std::filesystem::remove_all(folder);

    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s%s, %d clients, %.0f s: %ld calls (%.0f/s), %ld unexpected\n", flx_test::backend_name(backend).c_str(),
                tls ? " over TLS" : "", kClients, seconds, tally.calls.load(), tally.calls.load() / seconds, tally.unexpected.load());
    for (const auto& [kind, count] : tally.byKind) std::printf("  %-20s %ld\n", kind.c_str(), count);
    for (const std::string& problem : tally.firstProblems) std::printf("  problem: %s\n", problem.c_str());
    std::printf("server RSS KiB: after warm-up %ld, middle %ld, end %ld\n", warm, middle, last);
    std::printf("server RSS KiB at each tenth of the run:");
    for (const long kib : memory) std::printf(" %ld", kib);
    std::printf("\n");
    std::printf("stored rows: %zu, as the clients expect: %s\n", stored.size(), stored == expected ? "yes" : "NO");
    const bool memoryHeld = middle <= warm * 1.1 && last <= warm * 1.1;
    if (!memoryHeld) std::printf("memory grew more than 10 %% after warm-up\n");
    return tally.unexpected == 0 && stored == expected && memoryHeld ? 0 : 1;
}
