// The suite, its database and server for the Qt tests, and the helpers that drive the widgets.
#include "tests/qt/SuiteFixture.h"
#include "vcl/Application.h"

#include <stdexcept>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "db/Operators.h"
#include "host/Login.h"
#include "host/Screenshot.h"
#include "vcl/qt/Backend.h"

namespace qt_test {

// One database, one server and one suite serve every test class in the process. StartSuite fills
// these statics once, and the tests reach them through Suite(), Data() and Database(). db_ is
// defined before server_, so at exit the server goes first and the database it was started on
// after it.
std::unique_ptr<flx_test::TestDb> SuiteTest::db_;
std::unique_ptr<flx_test::ServerProcess> SuiteTest::server_;
host::Suite* SuiteTest::suite_ = nullptr;
Fixture SuiteTest::fixture_;

// In March 2024, Day(5) gives "05/03/2024". A day the month lacks makes an invalid QDate, whose
// text is empty, so tests should keep to days 1 to 28.
std::string Fixture::Day(int day) const {
    return QDate(year, month, day).toString("dd/MM/yyyy").toStdString();
}

// March 2024 gives "032024", without a separator, because these are keystrokes and not the text
// shown.
std::string Fixture::MonthKeys() const { return QDate(year, month, 1).toString("MMyyyy").toStdString(); }

namespace {

void Fill(db::Connection& c, const Fixture& f) {
    for (const auto& [code, name] : {std::pair{"01", "Empresa Teste Ltda"}, std::pair{"02", "Outra Empresa S.A."}})
        c.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES (:C, :N)", {{"C", code}, {"N", name}});
    struct Client {
        const char *code, *inscription, *name, *type;
    };
    for (const Client& k : {Client{"C1", "12345678909", "Ana Cliente", "F"},
                            Client{"C2", "11222333000181", "Beta Comercio Ltda", "J"},
                            Client{"C3", "98765432100", "Carla Souza", "F"}})
        c.execute("INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE) "
                  "VALUES (:C, :I, :N, :N, :T)",
                  {{"C", k.code}, {"I", k.inscription}, {"N", k.name}, {"T", k.type}});
    struct Entry {
        const char* client;
        int day;
        double value;
    };
    // Days 5 and 10 exist in any month. Client C1 adds up to 1254.56 for the month, and day 5
    // holds two clients, together 1001234.56.
    for (const Entry& e : {Entry{"C1", 5, 1234.56}, Entry{"C1", 10, 20}, Entry{"C2", 5, 1000000}})
        c.execute("INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR) VALUES ('01', :C, :D, :V)",
                  {{"C", e.client}, {"D", db::Date{f.year, f.month, e.day}}, {"V", e.value}});
    db::add_operator(c, Fixture::kOperator, "Operador dos testes", Fixture::kPassword);
    db::grant(c, Fixture::kOperator, "01");
}

}  // namespace

std::string SuiteTest::setUpError_;

void SuiteTest::SetUpTestSuite() {
    // googletest calls this once for each test class built on SuiteTest. The first call starts the
    // suite; later ones return here, also after a failed start, which is not tried again.
    if (suite_ || !setUpError_.empty()) return;
    try {
        StartSuite();
    } catch (const std::exception& e) {
        setUpError_ = e.what();
    }
}

void SuiteTest::SetUp() {
    // A fatal failure in SetUp skips the test body, but googletest still runs TearDown, which
    // therefore checks setUpError_ as well.
    if (!setUpError_.empty()) FAIL() << "the suite could not be started: " << setUpError_;
}

void SuiteTest::StartSuite() {
    // The date is read only once, so the rows inserted by Fill and the texts from Day and
    // MonthKeys agree even if the month turns during the run.
    const QDate today = QDate::currentDate();
    fixture_.year = today.year();
    fixture_.month = today.month();
    db_ = std::make_unique<flx_test::TestDb>(db::Backend::SQLite);
    Fill(db_->conn(), fixture_);
    server_ = std::make_unique<flx_test::ServerProcess>(db_->url());
    // suite_ is set before the login and the main window are tried, so a non-null suite_ does not
    // mean that the start succeeded; setUpError_ tells that.
    suite_ = new host::Suite({FLX_MODULE_DIR, FLX_HELP_DIR, "libpkg_FLX00900.so"});
    host::Settings settings;
    settings.databaseUrl = db_->url();
    settings.serverPort = server_->port();
    settings.serverPlain = true;  // a test server on loopback
    suite_->Configure(settings);
    if (!host::LogIn(Fixture::kOperator, Fixture::kPassword))
        throw std::runtime_error("the test operator's login was refused");
    suite_->ShowMainWindow();
    if (!suite_->Window()) throw std::runtime_error("the suite opened no main window");
}

// Every test leaves the main window as it found it: no screen open, the real module configured.
void SuiteTest::TearDown() {
    if (!setUpError_.empty()) return;
    Suite().Paths() = {FLX_MODULE_DIR, FLX_HELP_DIR, "libpkg_FLX00900.so"};
    // A closing screen may ask something in a message box, whose own event loop would hold close()
    // until answered. The watcher must exist before the loop below, as its timer answers from
    // inside that event loop.
    DialogWatcher answers;
    auto* area = Suite().Window()->findChild<QMdiArea*>();
    for (QMdiSubWindow* sub : area->subWindowList()) sub->close();
    EXPECT_TRUE(WaitFor([area] { return area->subWindowList().isEmpty(); })) << "a screen did not close";
}

// Call this before the action that opens the dialog: it only starts a timer and returns, and the
// timer fires inside the dialog's event loop while the opening call is still blocked. Whatever
// `step` captures by reference must live until then.
void WhenModal(const QString& name, std::function<void(QWidget&)> step) {
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, name, step, ticks] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name) return;
        QWidget* focused = QApplication::focusWidget();
        // The count goes up only while the dialog is active without the focus inside it: 500 ticks
        // of 10 ms make the five seconds.
        if (!(focused && modal->isAncestorOf(focused)) && ++*ticks < 500) return;
        // Stopped before the step runs, since a step may open a further dialog whose event loop
        // would let this timer fire again and repeat the step. The timer is deleted later because
        // its own signal is still being delivered.
        timer->stop();
        timer->deleteLater();
        step(*modal);
    });
    timer->start(10);
}

QAction* SuiteTest::MenuAction(const QStringList& path) {
    QList<QAction*> actions = Suite().Window()->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& step : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (QString(action->text()).remove('&') == step) found = action;
        if (!found) return nullptr;
        // An action without a submenu leaves an empty list, so a path that goes on below it ends
        // in null.
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return found;
}

QMdiSubWindow* SuiteTest::OpenScreen(const QString& entry) {
    QAction* open = MenuAction({"Tesouraria", entry});
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; callers must
    // check for null.
    EXPECT_NE(open, nullptr);
    if (!open) return nullptr;
    open->trigger();
    EXPECT_TRUE(WaitFor([] { return FocusName() == "medCdEmpresa"; })) << "focus on " << FocusName().toStdString();
    for (QMdiSubWindow* sub : Suite().Window()->findChild<QMdiArea*>()->subWindowList())
        if (sub->windowTitle() == entry) return sub;
    return nullptr;
}

QMdiSubWindow* SuiteTest::OpenForecast() { return OpenScreen("Previsão de Entrada"); }

QMdiSubWindow* SuiteTest::OpenOverview(const std::string& company) {
    QMdiSubWindow* overview = OpenScreen("Resumo da Previsão");
    if (overview && !company.empty()) {
        host::TypeKeys(company + "\t");
        EXPECT_TRUE(WaitFor([] { return FocusName() == "depMesIni"; })) << "focus on " << FocusName().toStdString();
    }
    return overview;
}

// Expects the focus in the company code, as OpenForecast leaves it. The wait between the two
// entries keeps the month's digits from being typed into the wrong control. A failed ASSERT leaves
// only this helper, not the calling test.
void SuiteTest::ChooseCompanyAndMonth(const std::string& company) {
    host::TypeKeys(company + "\t");
    ASSERT_TRUE(WaitFor([] { return FocusName() == "depMes"; })) << "focus on " << FocusName().toStdString();
    host::TypeKeys(Data().MonthKeys() + "\t");
    ASSERT_TRUE(WaitFor([] {
        vcl::qt::GridWidget* grid = Grid("dbgPadrao");
        return grid && grid->peer->Grid()->RowCount() > 0;
    }));
}

QString SuiteTest::Cell(const char* grid, int row, int column) {
    vcl::qt::GridWidget* widget = Grid(grid);
    if (!widget) return "<no grid>";
    // PaintedCells reflects the last painting, so a fresh one is forced before reading. The
    // bracketed texts returned for a missing grid or cell show up in a failed comparison and tell
    // the two cases apart.
    widget->grab();  // paints it
    const auto& cells = widget->PaintedCells();
    if (row >= static_cast<int>(cells.size()) || column >= static_cast<int>(cells[static_cast<size_t>(row)].size()))
        return "<not painted>";
    return cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

QString SuiteTest::FocusName() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

void SuiteTest::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // An open dialog has its own window, so the key goes to whichever window has the focus, and to
    // the main window only when none has.
    QWindow* window = QApplication::focusWindow() ? QApplication::focusWindow() : Suite().Window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::processEvents();
}

void SuiteTest::Click(QWidget* widget, QPoint at, Qt::MouseButton button) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF local = widget->mapTo(top, at);
    const QPointF global = top->mapToGlobal(local);
    using Sync = QWindowSystemInterface::SynchronousDelivery;
    // The first button argument is the state after the event, the second the button that changed:
    // hence `button` twice for the press, and NoButton for the release.
    QWindowSystemInterface::handleMouseEvent<Sync>(window, local, global, button, button, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Sync>(window, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
}

bool SuiteTest::WaitFor(const std::function<bool()>& done, int milliseconds) {
    return host::WaitUntil(done, milliseconds);
}

void SuiteTest::SaveScreenshot(const std::string& name) {
    QDir().mkpath(FLX_ARTIFACT_DIR);
    Suite().Window()->grab().save(QString(FLX_ARTIFACT_DIR) + "/" + QString::fromStdString(name) + ".png", "PNG");
}

// ---- message boxes ----

struct DialogWatcher::Impl {
    QTimer timer;
};

DialogWatcher::DialogWatcher() : impl_(std::make_unique<Impl>()) {
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        // Modal dialogs that are not message boxes give null here and are left alone, so a watcher
        // can run beside WhenModal.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Recorded before the answer, because the click ends the box and lets the code that opened
        // it go on.
        shown_.push_back({box->objectName(), box->text()});
        if (QPushButton* answer = box->defaultButton()) answer->click();
        else box->accept();
    });
    impl_->timer.start(10);
}

// Defaulted here and not in the header, where Impl is incomplete and unique_ptr could not delete
// it. Destroying the timer also ends the polling that uses `this`.
DialogWatcher::~DialogWatcher() = default;

TestChildForm::TestChildForm(const std::string& name, const std::string& caption, int width, int height)
    : vcl::Form(&vcl::Application()) {
    SetName(name);
    SetCaption(caption);
    SetFormStyle(vcl::fsMDIChild);
    SetBounds(10, 10, width, height);
}

}  // namespace qt_test
