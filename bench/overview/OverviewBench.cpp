// Importing 10 000 rows (reading the file, checking every row, reading the stored entries, one
// change set) next to sending the same rows as one SetClienteData change set, through the same
// server in the same run; and the overview's three month methods over a range of 1 000 and of
// 100 000 entries, with the growth between them. Prints the figures and their ratios.
//   bench_overview [runs]        PostgreSQL figures too when FLX_TEST_PG_URL is set (scripts/pg-temp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "db/Operators.h"
#include "services/DBGeral.h"
#include "services/Session.h"
#include "services/import/ForecastImport.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDb.h"
#include "bench/support/Usage.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int import_rows = 10000;
const char* const password = "bench-senha-longa";

double median_ms(int runs, const std::function<void()>& prepare, const std::function<void()>& once) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = Clock::now();
        once();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Companies 01 (1 000 entries in 2026) and 02 (100 000 entries in 2026), 1 000 clients; company
// 03 takes the imports. Rows made by the database itself, so seeding takes a moment only.
void seed(db::Connection& conn) {
    const bool pg = conn.backend() == db::Backend::PostgreSQL;
    conn.execute("INSERT INTO EMPRESA VALUES ('01', 'Pequena'), ('02', 'Grande'), ('03', 'Importa')");
    const std::string numbers = pg ? "SELECT generate_series(0, 99999) AS I"
                                   : "WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < 99999) SELECT I FROM N";
    const std::string code = pg ? "'K' || lpad((I % 1000)::text, 4, '0')" : "'K' || substr('000' || (I % 1000), -4)";
    const std::string inscription = pg ? "lpad((I + 10000000000)::text, 14, '0')"
                                       : "substr('0000' || (I + 10000000000), -14)";
    conn.execute("INSERT INTO CLIENTE SELECT " + code + ", " + inscription + ", "
                 "'Cliente ' || I, 'Cliente', 'J' FROM (" + numbers + ") X WHERE I < 1000");
    // Client I % 1000 on day (I / 1000) of 2026: 100 dates each for company 02, one for 01.
    const std::string day = pg ? "DATE '2026-01-01' + (I / 1000) * 3"
                               : "date('2026-01-01', '+' || ((I / 1000) * 3) || ' days')";
    conn.execute("INSERT INTO PREVENTRADA SELECT '02', " + code + ", " + day + ", 10 + I % 7 FROM (" + numbers + ") X");
    conn.execute("INSERT INTO PREVENTRADA SELECT '01', " + code + ", " + (pg ? "DATE '2026-03-01' + (I % 300)" : "date('2026-03-01', '+' || (I % 300) || ' days')") +
                 ", 10 + I % 7 FROM (" + numbers + ") X WHERE I < 1000");
    db::add_operator(conn, "bench", "Medida", password);
    for (const char* company : {"01", "02", "03"}) db::grant(conn, "bench", company);
    conn.execute("ANALYZE");
}

// The import's rows: client K(i % 1000) on the (i / 1000)-th day of 2027, as CSV and as one change set.
struct Rows {
    std::string csv;
    json change_set;
};

Rows import_file() {
    Rows rows;
    rows.csv = "Empresa;Cliente;Data;Valor\n";
    json changes = json::array();
    for (int i = 0; i < import_rows; ++i) {
        char code[8], date[16], line[64];
        std::snprintf(code, sizeof code, "K%04d", i % 1000);
        const int day = 1 + i / 1000;  // days 1 to 10 of January 2027
        std::snprintf(date, sizeof date, "%02d/01/2027", day);
        std::snprintf(line, sizeof line, "03;%s;%s;%d,%02d\n", code, date, 10 + i % 90, i % 100);
        rows.csv += line;
        changes.push_back({{"op", "insert"}, {"new", {"03", code, 46388.0 + day - 1, 10 + i % 90 + (i % 100) / 100.0}}});
    }
    rows.change_set = {{"fields", json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
        {"name":"CDCLIENTE","type":"string","size":21},{"name":"DTPREVENTR","type":"datetime"},
        {"name":"VRPREVENTR","type":"float"}])")}, {"changes", changes}};
    return rows;
}

void run(db::Backend backend, int runs) {
    flx_test::TestDb database(backend);
    seed(database.conn());
    flx_test::ServerProcess server(database.url());
    services::Session().OperatorCode = "bench";
    services::Session().OperatorPassword = password;
    services::Session().WebSecurity = {"", true};  // its own server on loopback
    services::dtmDBGeral().Connect(database.url());
    services::TNetConnection net;
    net.Port = server.port();
    net.CallTimeout = 600;
    const std::string name = flx_test::backend_name(backend);

    const Rows rows = import_file();
    const auto empty = [&] { database.conn().execute("DELETE FROM PREVENTRADA WHERE CDEMPRESA = '03'"); };
    const double set_ms = median_ms(runs, empty, [&] {
        services::CheckResultServ(net.AppServer("SetClienteData", {rows.change_set}));
    });
    const double import_ms = median_ms(runs, empty, [&] {
        std::istringstream csv(rows.csv);
        const services::ImportCheck check = services::CheckImport(csv, net);
        if (!check.Passed()) throw std::runtime_error("the bench file has refused rows");
        services::StoreImport(check.entries, net);
    });
    std::printf("%s: import of %d rows %.1f ms, the same rows as one SetClienteData %.1f ms: ratio %.2f\n",
                name.c_str(), import_rows, import_ms, set_ms, import_ms / set_ms);

    constexpr double jan01 = 46023, dec31 = 46387;  // 2026
    for (const char* method : {"GetResumoDia", "GetResumoMes", "GetResumoCliente"}) {
        const auto call = [&](const char* company) {
            return median_ms(runs * 4, [] {}, [&] {
                services::CheckResultServ(net.AppServer(method, {std::string(company), jan01, dec31}));
            });
        };
        const double small = call("01"), large = call("02");
        std::printf("%s: %s over 1 000 entries %.2f ms, over 100 000 entries %.2f ms: growth %.1fx for 100x the entries\n",
                    name.c_str(), method, small, large, large / small);
    }
    services::dtmDBGeral().Disconnect();
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_overview [runs]   (PostgreSQL figures too when FLX_TEST_PG_URL is set: scripts/pg-temp)");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    run(db::Backend::SQLite, runs);
    if (flx_test::backend_available(db::Backend::PostgreSQL)) run(db::Backend::PostgreSQL, runs);
    return 0;
}
