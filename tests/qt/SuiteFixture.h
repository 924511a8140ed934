// The host suite as a user meets it, for the Qt tests: a small database, a real flx-appserver,
// the suite logged in with its main window shown, and helpers that read what the widgets show,
// type real key events and answer the message boxes.
#pragma once
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QString>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Screenshot.h"
#include "host/Suite.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDb.h"
#include "vcl/controls/Form.h"
#include "vcl/qt/GridPeer.h"

namespace qt_test {

// Two companies, the second not granted to the operator; two clients (a CPF and a CNPJ) with
// entries in the current month of company 01, and a third client without any.
struct Fixture {
    static constexpr const char* kOperator = "qt";
    static constexpr const char* kPassword = "senha-de-teste";
    int year = 0, month = 0;
    // "dd/mm/yyyy" of a day of the current month.
    std::string Day(int day) const;
    // The month as typed into the month edit: "mmyyyy".
    std::string MonthKeys() const;
};

// What message boxes were shown, each answered with its default button (OK, or Sim).
class DialogWatcher {
public:
    DialogWatcher();
    ~DialogWatcher();
    struct Shown {
        QString name;  // flxError, flxMessage, flxConfirm
        QString text;
    };
    const std::vector<Shown>& Dialogs() const { return shown_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Shown> shown_;
};

// Runs `step` on the modal dialog of that name once it is up and has taken the focus (on a
// busy machine the dialog can be active a moment before its first control has the focus; a
// dialog that gives the focus to nothing is served after five seconds all the same).
void WhenModal(const QString& name, std::function<void(QWidget&)> step);

class SuiteTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static host::Suite& Suite() { return *suite_; }
    static const Fixture& Data() { return fixture_; }
    // The suite database, as the server stores it.
    static db::Connection& Database() { return db_->conn(); }

protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The menu path's action ("Tesouraria", "Previsão de Entrada"), ignoring access-key marks.
    static QAction* MenuAction(const QStringList& path);
    // Opens the forecast screen through the menu and waits for the focus in the company code.
    static QMdiSubWindow* OpenForecast();
    // The same for the overview; with a company, also types it and leaves the code for the
    // first month.
    static QMdiSubWindow* OpenOverview(const std::string& company = {});
    // Types the company and the month and leaves the filter; waits for the client grid to fill.
    static void ChooseCompanyAndMonth(const std::string& company);

    template <class Widget = QWidget>
    static Widget* Find(const char* name) {
        QMainWindow* window = Suite().Window();
        return window ? window->findChild<Widget*>(name) : nullptr;
    }
    static vcl::qt::GridWidget* Grid(const char* name) { return Find<vcl::qt::GridWidget>(name); }
    // Paints the grid and gives what it painted in a cell (row on the screen, column).
    static QString Cell(const char* grid, int row, int column);
    static QString FocusName();
    // A key and a mouse click given to the main window as the window system gives them (the
    // focus widget gets the key; the widget under the point gets the click), then handled.
    static void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
    static void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
    static bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000);
    // Saves the main window as artifacts/<name>.png.
    static void SaveScreenshot(const std::string& name);

private:
    static std::unique_ptr<flx_test::TestDb> db_;
    static std::unique_ptr<flx_test::ServerProcess> server_;
    static host::Suite* suite_;
    static Fixture fixture_;
    // Why the suite could not be started, if it could not: every test then fails with it (a
    // failure in the suite's set-up would only have the tests skipped, which nobody notices).
    static std::string setUpError_;
    static void StartSuite();
    // Opens the screen of the treasury menu's entry, whose window has the entry's title.
    static QMdiSubWindow* OpenScreen(const QString& entry);
};

// A small MDI child of the suite's main window, for a test of one kind of control: named,
// captioned and placed near the top left, `width` × `height`.
class TestChildForm : public vcl::Form {
protected:
    TestChildForm(const std::string& name, const std::string& caption, int width, int height);
};

}  // namespace qt_test
