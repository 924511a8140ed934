// Typing into the forecast screen with Qt key events and saving a picture of the main window.
#include "host/Screenshot.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QThread>
#include <iostream>

#include "host/Suite.h"
#include "services/Query.h"
#include "services/Session.h"
#include "vcl/qt/GridPeer.h"

namespace host {

namespace {

// Qt numbers the digit and the letter keys consecutively: '7' gives Key_0 + 7, and 'c' gives Key_A
// + 2, which is Key_C. The letter sum fits A to Z only.
int KeyOf(QChar ch) {
    if (ch == '\t') return Qt::Key_Tab;
    if (ch.isDigit()) return Qt::Key_0 + ch.digitValue();
    if (ch.isLetter()) return Qt::Key_A + (ch.toUpper().unicode() - 'A');
    if (ch == '/') return Qt::Key_Slash;
    return Qt::Key_unknown;
}

QWidget* Named(QWidget* root, const char* name) { return root ? root->findChild<QWidget*>(name) : nullptr; }

// Gives -1 when the widget is absent, of another type or without a grid, so a test for more than 0
// rows also covers a grid that is not there yet.
int GridRows(QWidget* root, const char* name) {
    auto* grid = dynamic_cast<vcl::qt::GridWidget*>(Named(root, name));
    return grid && grid->peer && grid->peer->Grid() ? grid->peer->Grid()->RowCount() : -1;
}

// The first company the logged-in operator may use.
std::string FirstCompany() {
    services::TADOIBQuery query("qryPrimeiraEmpresa");
    // MIN yields one row even for an operator without any company, with NULL in it. The caller
    // therefore tests the text, not the row count.
    query.SQL.Add("SELECT MIN(O.CDEMPRESA) AS CDEMPRESA FROM OPEREMPRESA O WHERE O.CDOPERADOR = :OPERADOR");
    query.ParamByName("OPERADOR").SetAsString(services::Session().OperatorCode);
    query.Open();
    return query.IsEmpty() ? std::string() : query.FieldByName("CDEMPRESA").AsString();
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds at once,
    // without handling events.
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside a running event loop windows taken away later would otherwise stay.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents returns as soon as nothing is pending; the pause keeps the loop from
        // taking a whole processor.
        QThread::msleep(5);
    }
    return true;
}

void TypeKeys(const std::string& text) {
    for (const QChar ch : QString::fromStdString(text)) {
        // Asked anew for each character, because a Tab moves the focus: in "01\t" followed by more
        // text, the rest goes to the next field.
        QWidget* target = QApplication::focusWidget();
        if (!target) return;
        const QString typed = ch == '\t' ? QString() : QString(ch);
        QKeyEvent press(QEvent::KeyPress, KeyOf(ch), Qt::NoModifier, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, KeyOf(ch), Qt::NoModifier, typed);
        // The press may have moved the focus or removed its target, so the release goes to the
        // widget focused now.
        if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
        QCoreApplication::processEvents();
    }
}

int TakeScreenshot(Suite& suite, const std::string& file) {
    QMainWindow* window = suite.Window();
    const auto fail = [](const std::string& why) {
        std::cerr << "flx-suite: screenshot: " << why << std::endl;
        return 1;
    };
    if (!window) return fail("no main window");
    const auto focusedOn = [](const char* name) {
        return [name] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name; };
    };
    // Qt reports no focus widget while none of its windows is active, so the waits for a focused
    // field come after this one.
    if (!WaitUntil([window] { return window->isActiveWindow(); }, 10000)) return fail("the main window never became active");
    if (!WaitUntil(focusedOn("medCdEmpresa"), 10000)) return fail("the company code never got the focus");
    const std::string company = FirstCompany();
    if (company.empty()) return fail("the operator may use no company");
    TypeKeys(company + "\t");
    if (!WaitUntil(focusedOn("depMes"), 10000)) return fail("the month never got the focus");
    // Month and year go in as digits alone: March 2027 is typed as 032027. The Tab leaves the
    // field.
    TypeKeys(QDate::currentDate().toString("MMyyyy").toStdString() + "\t");
    // Both grids need rows, so a month that leaves either one empty ends in the failure below
    // after 20 seconds.
    const auto filled = [window] { return GridRows(window, "dbgPadrao") > 0 && GridRows(window, "dbgClienteData") > 0; };
    if (!WaitUntil(filled, 20000)) return fail("the grids were not filled");
    // The condition never holds: this simply runs the event loop for 300 ms, and the false result
    // is expected.
    WaitUntil([] { return false; }, 300);  // let the last paints through
    if (!window->grab().save(QString::fromStdString(file), "PNG")) return fail("cannot write " + file);
    return 0;
}

}  // namespace host
