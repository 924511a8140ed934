// The host around the screens: module errors are shown and leave it running, F1 opens the help of
// the active screen, the login checks the operator's password.
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QUrl>
#include <QTextBrowser>

#include "host/Help.h"
#include "host/Login.h"
#include "services/Session.h"
#include "tests/qt/SuiteFixture.h"
#include "vcl/Exceptions.h"

namespace qt_test {
namespace {

class Host : public SuiteTest {};

TEST_F(Host, AModuleThatFailsIsReportedAndTheHostKeepsRunning) {
    struct Case {
        std::string folder, file, message;
    };
    const std::vector<Case> cases = {
        {FLX_MODULE_DIR, "libpkg_nao_existe.so", "Não foi possível carregar o módulo libpkg_nao_existe.so"},
        {FLX_MODULE_DIR, "libflx_vcl.so", "O módulo libflx_vcl.so não tem o ponto de entrada IniProc."},
        {FLX_FAILING_MODULE_DIR, FLX_FAILING_MODULE, "Falha simulada ao abrir a tela."},
    };
    QAction* open = MenuAction({"Tesouraria", "Previsão de Entrada"});
    ASSERT_NE(open, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Suite().Paths().moduleFolder = c.folder;
        Suite().Paths().forecastModule = c.file;
        DialogWatcher dialogs;
        open->trigger();
        ASSERT_TRUE(WaitFor([&] { return !dialogs.Dialogs().empty(); }));
        EXPECT_EQ(dialogs.Dialogs()[0].name, "flxError");
        EXPECT_TRUE(dialogs.Dialogs()[0].text.startsWith(QString::fromStdString(c.message)))
            << dialogs.Dialogs()[0].text.toStdString();
        EXPECT_TRUE(Suite().Window()->isVisible());
    }
    // The real module still opens from the same menu entry.
    Suite().Paths() = {FLX_MODULE_DIR, FLX_HELP_DIR, "libpkg_FLX00900.so"};
    EXPECT_NE(OpenForecast(), nullptr);
}

TEST_F(Host, F1OpensTheHelpOfTheActiveScreen) {
    ASSERT_NE(OpenForecast(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTextBrowser* help = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        help = Suite().Window()->findChild<QTextBrowser*>("flxHelp");
        return help && help->isVisible();
    }));
    EXPECT_EQ(help->documentTitle(), "Previsão de Entrada (FLX00900)");
    EXPECT_EQ(help->windowTitle(), "Ajuda - Previsão de Entrada (FLX00900)");
    EXPECT_TRUE(help->toPlainText().contains("Empresa"));
    EXPECT_FALSE(help->toPlainText().contains("Só aparecem as empresas liberadas")) << "the search lists every company";

    // A link followed: the title names the page shown; Esc closes the window.
    help->setSource(QUrl("index.html"));
    EXPECT_EQ(help->windowTitle(), "Ajuda - " + help->documentTitle());
    EXPECT_NE(help->documentTitle(), "Previsão de Entrada (FLX00900)");
    help->activateWindow();
    ASSERT_TRUE(WaitFor([help] { return QApplication::focusWindow() == help->windowHandle(); }));
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    // F1 again, and Ctrl+W closes it too.
    Suite().Window()->activateWindow();
    ASSERT_TRUE(WaitFor([] { return QApplication::focusWindow() == Suite().Window()->windowHandle(); }));
    PressKey(Qt::Key_F1);
    ASSERT_TRUE(WaitFor([help] { return help->isVisible(); }));
    EXPECT_EQ(help->windowTitle(), "Ajuda - Previsão de Entrada (FLX00900)");
    ASSERT_TRUE(WaitFor([help] { return QApplication::focusWindow() == help->windowHandle(); }));
    PressKey(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(help->isVisible());
}

TEST_F(Host, LoginChecksThePasswordAndKeepsItOnlyInTheSession) {
    services::TSession& session = services::Session();
    session.Logout();
    EXPECT_FALSE(host::LogIn(Fixture::kOperator, "errada"));
    EXPECT_FALSE(host::LogIn("ninguem", Fixture::kPassword));
    EXPECT_FALSE(host::LogIn(Fixture::kOperator, ""));
    EXPECT_EQ(session.OperatorCode, "");
    EXPECT_EQ(session.OperatorPassword, "");

    // The server checks the login: one that cannot be reached is not a wrong password.
    const int port = session.WebPort;
    session.WebPort = 1;  // nothing listens there
    EXPECT_THROW(host::LogIn(Fixture::kOperator, Fixture::kPassword), vcl::Exception);
    session.WebPort = port;
    EXPECT_EQ(session.OperatorPassword, "");

    EXPECT_TRUE(host::LogIn(Fixture::kOperator, Fixture::kPassword));
    EXPECT_EQ(session.OperatorCode, Fixture::kOperator);
    EXPECT_EQ(session.OperatorPassword, Fixture::kPassword);
}

// The login asked again shows the operator's code on the window's colour, not as a field to type
// into; the password field, and the code at the first login, look editable.
TEST_F(Host, TheOperatorCodeAskedAgainLooksReadOnly) {
    const auto fieldColour = [](host::LoginDialog& dialog, const char* name) {
        auto* field = dialog.findChild<QLineEdit*>(name);
        const QImage picture = field->grab().toImage();
        return picture.pixelColor(picture.width() - 6, picture.height() / 2);
    };
    // Drawn without being shown, so that the main window keeps the focus for the other tests.
    host::LoginDialog again(Fixture::kOperator, nullptr, host::LoginDialog::Purpose::Again);
    EXPECT_EQ(again.findChild<QLineEdit*>("operator")->text(), Fixture::kOperator);
    EXPECT_TRUE(again.findChild<QLineEdit*>("operator")->isReadOnly());
    EXPECT_NE(fieldColour(again, "operator"), fieldColour(again, "password"));
    EXPECT_EQ(fieldColour(again, "operator"), again.palette().color(QPalette::Window));

    host::LoginDialog start(Fixture::kOperator);
    EXPECT_FALSE(start.findChild<QLineEdit*>("operator")->isReadOnly());
    EXPECT_EQ(fieldColour(start, "operator"), fieldColour(start, "password"));
}

}  // namespace
}  // namespace qt_test
