// The login asked again when the server stops taking the operator's password in the middle of a
// session: the password changed meanwhile with the tool, the next call shows the dialog for the
// same operator, typed into with real key events; a right password lets the call through, a wrong
// one is said in the dialog, cancelling fails the call with the message the user always saw.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <thread>

#include "db/Operators.h"
#include "host/Login.h"
#include "host/Screenshot.h"
#include "services/Session.h"
#include "tests/qt/SuiteFixture.h"
#include "vcl/qt/Backend.h"

namespace qt_test {
namespace {

const char* const kNewPassword = "senha-nova-2026";

// Answers the login dialog when it shows, one step at a time: each step is typed as keys given
// to the dialog's window through the window system ("\n" is Enter, "\x1b" Esc). What the dialog
// showed before each step is kept.
class LoginAnswerer {
public:
    struct Seen {
        QString code, message, focus;
        bool codeReadOnly = false;
        bool waitCursor = false;
    };
    explicit LoginAnswerer(std::vector<QString> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(20);
    }
    const std::vector<Seen>& Shown() const { return seen_; }

private:
    void Answer() {
        auto* dialog = dynamic_cast<host::LoginDialog*>(QApplication::activeModalWidget());
        if (busy_ || !dialog || !dialog->isVisible() || next_ >= steps_.size()) return;
        auto* password = dialog->findChild<QLineEdit*>("password");
        if (QApplication::focusWidget() != password) return;  // not yet active
        busy_ = true;
        auto* code = dialog->findChild<QLineEdit*>("operator");
        const QCursor* cursor = QApplication::overrideCursor();
        seen_.push_back({code->text(), dialog->findChild<QLabel*>("message")->text(), password->objectName(),
                         code->isReadOnly(), cursor && cursor->shape() == Qt::WaitCursor});
        if (seen_.size() == 1) {
            QDir().mkpath(FLX_ARTIFACT_DIR);
            dialog->grab().save(QString(FLX_ARTIFACT_DIR) + "/login-again.png", "PNG");
        }
        QWindow* window = dialog->windowHandle();
        for (const QChar ch : steps_[next_++]) {
            const Qt::Key key = ch == '\n' ? Qt::Key_Return : ch == '\x1b' ? Qt::Key_Escape : Qt::Key_unknown;
            const QString text = key == Qt::Key_unknown ? QString(ch) : QString();
            using Sync = QWindowSystemInterface::SynchronousDelivery;
            QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyPress, key, Qt::NoModifier, text);
            QWindowSystemInterface::handleKeyEvent<Sync>(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
        }
        busy_ = false;
    }
    std::vector<QString> steps_;
    std::size_t next_ = 0;
    bool busy_ = false;
    std::vector<Seen> seen_;
    QTimer timer_;
};

class LoginAgain : public SuiteTest {
protected:
    void TearDown() override {
        SetStoredPassword(Fixture::kPassword);
        services::Session().OperatorPassword = Fixture::kPassword;
        SuiteTest::TearDown();
    }
    // What `flx-db operator passwd` does: only the stored hash changes.
    static void SetStoredPassword(const char* password) {
        Database().execute("UPDATE OPERADOR SET DSSENHAHASH = :H WHERE CDOPERADOR = :C",
                           {{"H", db::hash_password(password)}, {"C", Fixture::kOperator}});
    }
    static bool GridFilled() {
        vcl::qt::GridWidget* grid = Grid("dbgPadrao");
        return grid && grid->peer->Grid()->RowCount() > 0;
    }
};

TEST_F(LoginAgain, TheNextCallAsksThePasswordAgainAndGoesThroughWithTheNewOne) {
    ASSERT_NE(OpenForecast(), nullptr);
    SetStoredPassword(kNewPassword);
    DialogWatcher messages;
    LoginAnswerer answerer({"nao-e-esta\n", QString(kNewPassword) + "\n"});
    ChooseCompanyAndMonth("01");
    ASSERT_EQ(answerer.Shown().size(), 2u);
    for (const auto& seen : answerer.Shown()) {
        EXPECT_EQ(seen.code, Fixture::kOperator) << "the same operator";
        EXPECT_TRUE(seen.codeReadOnly);
        EXPECT_EQ(seen.focus, "password");
        EXPECT_FALSE(seen.waitCursor);
    }
    EXPECT_EQ(answerer.Shown()[0].message, "");
    EXPECT_EQ(answerer.Shown()[1].message, "Operador ou senha inválidos.") << "the wrong password, said in the dialog";
    EXPECT_TRUE(messages.Dialogs().empty()) << messages.Dialogs().front().text.toStdString();
    EXPECT_TRUE(GridFilled());
    EXPECT_EQ(services::Session().OperatorPassword, kNewPassword);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LoginAgain, CancellingFailsTheCallWithTheMessageOfARefusedLogin) {
    ASSERT_NE(OpenForecast(), nullptr);
    SetStoredPassword(kNewPassword);
    DialogWatcher messages;
    LoginAnswerer answerer({"\x1b"});
    host::TypeKeys("01\t");
    ASSERT_TRUE(WaitFor([] { return FocusName() == "depMes"; })) << "focus on " << FocusName().toStdString();
    host::TypeKeys(Data().MonthKeys() + "\t");
    ASSERT_TRUE(WaitFor([&] { return !messages.Dialogs().empty(); })) << "no message";
    EXPECT_EQ(answerer.Shown().size(), 1u);
    EXPECT_EQ(messages.Dialogs().front().name, "flxError");
    EXPECT_EQ(messages.Dialogs().front().text, "Operador ou senha inválidos.");
    EXPECT_FALSE(GridFilled());
    EXPECT_EQ(services::Session().OperatorCode, Fixture::kOperator) << "still the same operator";
}

// Inside the wait for another call only painting goes on, and off the user-interface thread
// there is no window: there the call fails at once as before.
TEST_F(LoginAgain, NeverAskedWhereItCouldNotBeAnswered) {
    LoginAnswerer answerer({"\x1b"});
    {
        const vcl::qt::UserActionsHeld held;
        EXPECT_FALSE(host::LogInAgain());
    }
    bool offThread = true;
    std::thread([&] { offThread = host::LogInAgain(); }).join();
    EXPECT_FALSE(offThread);
    EXPECT_TRUE(answerer.Shown().empty());
}

}  // namespace
}  // namespace qt_test
