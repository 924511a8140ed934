// Leaving the forecast screen's filter on a month of 10 000 clients: from the Tab that leaves the
// month until both grids (the month's clients and the first client's dates) have painted rows,
// on Qt's offscreen platform with the real module and a real flx-appserver. Next to it, from the
// same run, the bare month load: the same clients fetched into a table through the workstation's
// connection, with nothing shown. Rounds alternate; the medians and their ratio are printed.
//   bench_qt_filter [clients] [rounds]
#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/Operators.h"
#include "host/Login.h"
#include "host/Screenshot.h"
#include "host/Suite.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDb.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/qt/GridPeer.h"
#include "bench/support/Usage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kOperator = "medida";
constexpr const char* kPassword = "senha-de-medida";

// Company 01 with `clients` clients, each with one entry in the month of `first`.
void Seed(db::Connection& conn, int clients, const QDate& first) {
    const std::string n = std::to_string(clients);
    const std::string month = first.toString("yyyy-MM-").toStdString();
    conn.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'Empresa de medida')");
    conn.execute("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + n + ") "
                 "INSERT INTO CLIENTE SELECT 'M' || substr('00000' || I, -6), "
                 "substr('0000000000000' || (I * 7919 % 1000003), -14), 'Cliente de medida ' || I, "
                 "'Cliente', 'J' FROM N");
    conn.execute("INSERT INTO PREVENTRADA SELECT '01', CDCLIENTE, printf('" + month + "%02d', 1 + "
                 "CAST(substr(CDCLIENTE, 2) AS INTEGER) % 28), 100 FROM CLIENTE");
    db::add_operator(conn, kOperator, "Medida", kPassword);
    db::grant(conn, kOperator, "01");
    conn.execute("ANALYZE");
}

template <class Widget>
Widget* Find(host::Suite& suite, const char* name) {
    return suite.Window()->findChild<Widget*>(name);
}

bool Painted(host::Suite& suite, const char* grid) {
    auto* widget = Find<vcl::qt::GridWidget>(suite, grid);
    return widget && !widget->PaintedCells().empty();
}

bool Focused(const char* name) {
    return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name;
}

void Require(bool held, const char* what) {
    if (held) return;
    QWidget* focused = QApplication::focusWidget();
    std::fprintf(stderr, "bench_qt_filter: %s (the focus on %s)\n", what,
                 focused ? focused->objectName().toStdString().c_str() : "nothing");
    if (QWidget* modal = QApplication::activeModalWidget())
        std::fprintf(stderr, "  a dialog is open: %s\n", modal->objectName().toStdString().c_str());
    std::exit(1);
}

// Opens the forecast screen through its menu entry, as a user does.
void OpenForecast(host::Suite& suite) {
    QList<QAction*> actions = suite.Window()->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& step : {QString("Tesouraria"), QString("Previsão de Entrada")}) {
        found = nullptr;
        for (QAction* action : actions)
            if (QString(action->text()).remove('&') == step) found = action;
        Require(found != nullptr, "the forecast screen has no menu entry");
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    found->trigger();
}

// Milliseconds from the Tab out of the month until both grids have painted their rows.
double LeaveFilter(host::Suite& suite, const std::string& month_keys) {
    OpenForecast(suite);
    Require(host::WaitUntil([] { return Focused("medCdEmpresa"); }, 10000), "the company code never got the focus");
    host::TypeKeys("01\t");
    Require(host::WaitUntil([] { return Focused("depMes"); }, 10000), "the month never got the focus");
    host::TypeKeys(month_keys);
    const auto start = Clock::now();
    host::TypeKeys("\t");
    Require(host::WaitUntil([&] { return Painted(suite, "dbgPadrao") && Painted(suite, "dbgClienteData"); }, 60000),
            "the grids were never painted with rows");
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    auto* area = suite.Window()->findChild<QMdiArea*>();
    for (QMdiSubWindow* sub : area->subWindowList()) sub->close();
    Require(host::WaitUntil([area] { return area->subWindowList().isEmpty(); }, 10000), "the screen did not close");
    return took.count();
}

// Milliseconds of the month's clients fetched into a table through the workstation's connection.
double BareMonthLoad(services::TNetConnection& net, const QDate& first) {
    const double ole_first = static_cast<double>(QDate(1899, 12, 30).daysTo(first));
    const std::vector<services::TNetArg> args = {std::string("01"), ole_first, ole_first + first.daysInMonth() - 1};
    vcl::ClientDataSet table("cdsClienteCliente");
    const auto start = Clock::now();
    table.LoadFromPacket(services::CheckPacketServ(net.AppServerText("GetClienteCliente", args)));
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    return took.count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_qt_filter [clients] [rounds]");
    const int clients = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);

    flx_test::TestDb database(db::Backend::SQLite);
    Seed(database.conn(), clients, first);
    flx_test::ServerProcess server(database.url());
    host::Suite suite({FLX_MODULE_DIR, FLX_HELP_DIR, "libpkg_FLX00900.so"});
    host::Settings settings;
    settings.databaseUrl = database.url();
    settings.serverPort = server.port();
    settings.serverPlain = true;  // a server on loopback, as bench_appserver's
    suite.Configure(settings);
    Require(host::LogIn(kOperator, kPassword), "the login was refused");
    suite.ShowMainWindow();
    Require(host::WaitUntil([&] { return suite.Window()->isActiveWindow(); }, 10000), "no active main window");

    services::TNetConnection net;
    net.Host = "127.0.0.1";
    net.Port = server.port();
    net.Open();
    const std::string month_keys = first.toString("MMyyyy").toStdString();
    LeaveFilter(suite, month_keys);  // warm-up: the module, fonts and the server's statements
    BareMonthLoad(net, first);
    std::vector<double> leave, bare, ratios;
    for (int r = 0; r < rounds; ++r) {
        leave.push_back(LeaveFilter(suite, month_keys));
        bare.push_back(BareMonthLoad(net, first));
        ratios.push_back(leave.back() / bare.back());
    }
    std::printf("Leaving the filter on a month of %d clients until both grids are painted (offscreen, %d rounds)\n",
                clients, rounds);
    std::printf("  %-44s median %8.1f ms\n", "Tab out of the month -> both grids painted", Median(leave));
    std::printf("  %-44s median %8.1f ms\n", "bare month load into a table (baseline)", Median(bare));
    std::printf("  ratio, median of rounds: %.2f\n", Median(ratios));
    return 0;
}
