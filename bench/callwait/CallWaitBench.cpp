// The cost of a small server call (GetClienteData, a few rows) made inline, as the headless tools
// make it, and made through the desktop's wait, as the suite makes it: medians of both and their
// ratio, measured in the same run against one real flx-appserver on a temporary SQLite database.
//   bench_callwait [calls]
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "db/Operators.h"
#include "services/Session.h"
#include "services/net/CallWaiter.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDb.h"
#include "vcl/qt/Await.h"
#include "bench/support/Usage.h"

namespace {

constexpr double jun01 = 46174, jun30 = 46203;  // OLE days of 2026-06-01 and 2026-06-30

double MedianUs(int calls, const std::function<void()>& once) {
    for (int i = 0; i < calls / 10 + 1; ++i) once();  // warm-up
    std::vector<double> us;
    us.reserve(static_cast<size_t>(calls));
    for (int i = 0; i < calls; ++i) {
        const auto start = std::chrono::steady_clock::now();
        once();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

void Seed(db::Connection& conn, const std::string& password) {
    conn.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'Empresa de medida')");
    conn.execute("INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE) "
                 "VALUES ('B1', '42520110001000', 'Cliente B1', 'Cliente B1', 'J')");
    for (int day = 1; day <= 28; day += 4)
        conn.execute("INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR) VALUES ('01', 'B1', :D, 10)",
                     {{"D", db::Date{2026, 6, day}}});
    db::add_operator(conn, "bench", "Medida", password);
    db::grant(conn, "bench", "01");
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_callwait [calls]");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int calls = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string password = "medida-" + std::to_string(now);

    flx_test::TestDb db;
    Seed(db.conn(), password);
    flx_test::ServerProcess server(db.url());
    services::Session().OperatorCode = "bench";
    services::Session().OperatorPassword = password;
    services::Session().WebSecurity = {"", true};  // its own server on loopback
    services::TNetConnection conn;
    conn.Port = server.port();
    const auto call = [&] {
        const std::vector<services::TNetArg> args{std::string("01"), std::string("B1"), jun30, jun01};
        services::CheckResultServ(conn.AppServer("GetClienteData", args), true, 0);
    };

    const double inline_us = MedianUs(calls, call);
    services::SetCallWaiter(vcl::qt::AwaitInBackground);
    const double waited_us = MedianUs(calls, call);
    services::SetCallWaiter({});

    std::printf("GetClienteData, median of %d calls\n", calls);
    std::printf("  inline                %8.1f us\n", inline_us);
    std::printf("  through the wait      %8.1f us   ratio %.2f\n", waited_us, waited_us / inline_us);
    return 0;
}
