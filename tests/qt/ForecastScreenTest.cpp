// The forecast screen opened through the host's menu and used with real Qt input: what the user
// sees in the widgets after choosing a company and a month, and how a refused check keeps the focus.
#include <QLabel>
#include <QTest>

#include "tests/qt/SuiteFixture.h"

namespace qt_test {
namespace {

class ForecastScreen : public SuiteTest {};

bool Enabled(const char* button) {
    auto* widget = SuiteTest::Find<QToolButton>(button);
    return widget && widget->isEnabled();
}

TEST_F(ForecastScreen, ShowsTheChosenCompanyItsClientsAndTheirValues) {
    ASSERT_NE(OpenForecast(), nullptr);
    for (const char* command : {"sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtConfirmar", "sbtCancelar"})
        EXPECT_FALSE(Enabled(command)) << command << " while the focus is in the filter";
    // The closed tables' grids still title their columns with the fields' labels.
    Grid("dbgPadrao")->grab();
    EXPECT_EQ(Grid("dbgPadrao")->PaintedTitles(), (std::vector<QString>{"Inscrição", "Razão Social"}));

    ChooseCompanyAndMonth("01");
    EXPECT_EQ(Find<QLineEdit>("edtNmEmpresa")->text(), "Empresa Teste Ltda");
    // Clients by inscription, each shown with the mask of its person type.
    EXPECT_EQ(Cell("dbgPadrao", 0, 0), "11.222.333/0001-81");
    EXPECT_EQ(Cell("dbgPadrao", 0, 1), "Beta Comercio Ltda");
    EXPECT_EQ(Cell("dbgPadrao", 1, 0), "123.456.789-09");
    EXPECT_EQ(Cell("dbgClienteData", 0, 0), QString::fromStdString(Data().Day(5)));
    EXPECT_EQ(Cell("dbgClienteData", 0, 1), "1.000.000,00");
    EXPECT_TRUE(Enabled("sbtIncluir"));
    EXPECT_FALSE(Enabled("sbtConfirmar"));
    EXPECT_FALSE(Enabled("sbtCancelar"));
    SaveScreenshot("forecast-loaded");

    // A click on the second client moves the table there; its dates follow.
    vcl::qt::GridWidget* clients = Grid("dbgPadrao");
    QTest::mouseClick(clients, Qt::LeftButton, {}, clients->CellRect(1, 0).center());
    ASSERT_TRUE(WaitFor([] { return Cell("dbgClienteData", 1, 1) == "20,00"; })) << Cell("dbgClienteData", 1, 1).toStdString();
    EXPECT_EQ(Cell("dbgClienteData", 0, 0), QString::fromStdString(Data().Day(5)));
    EXPECT_EQ(Cell("dbgClienteData", 0, 1), "1.234,56");
    EXPECT_EQ(Cell("dbgClienteData", 1, 0), QString::fromStdString(Data().Day(10)));
    EXPECT_EQ(Find<QLabel>("dbtNome")->text(), "Ana Cliente");
    EXPECT_EQ(FocusName(), "dbgPadrao");
    EXPECT_EQ(Cell("dbgPadrao", 1, 1), "Ana Cliente");
    EXPECT_EQ(clients->PaintedCurrentRow(), 1);

    // Keys reach the grid: Up goes back to the first client.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(WaitFor([] { return Cell("dbgClienteData", 0, 1) == "1.000.000,00"; }));
    EXPECT_EQ(Find<QLabel>("dbtNome")->text(), "Beta Comercio Ltda");
    SaveScreenshot("forecast-first-client");
}

TEST_F(ForecastScreen, ARefusedCheckPutsQtsFocusBackOnTheCompanyCode) {
    ASSERT_NE(OpenForecast(), nullptr);
    DialogWatcher dialogs;
    host::TypeKeys("99\t");
    ASSERT_TRUE(WaitFor([&] { return dialogs.Dialogs().size() == 1; }));
    EXPECT_EQ(dialogs.Dialogs()[0].name, "flxError");
    EXPECT_EQ(dialogs.Dialogs()[0].text, "Empresa não cadastrada.");
    EXPECT_TRUE(WaitFor([] { return FocusName() == "medCdEmpresa"; })) << FocusName().toStdString();

    // A click into the month is a focus move too, and refused the same way.
    QTest::mouseClick(Find<QLineEdit>("depMes"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dialogs.Dialogs().size() == 2; }));
    EXPECT_EQ(dialogs.Dialogs()[1].text, "Empresa não cadastrada.");
    EXPECT_TRUE(WaitFor([] { return FocusName() == "medCdEmpresa"; })) << FocusName().toStdString();
    SaveScreenshot("forecast-refused-company");

    // The code the user types next replaces it, and the focus moves on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    host::TypeKeys("01\t");
    EXPECT_TRUE(WaitFor([] { return FocusName() == "depMes"; })) << FocusName().toStdString();
    EXPECT_EQ(Find<QLineEdit>("edtNmEmpresa")->text(), "Empresa Teste Ltda");
    EXPECT_EQ(dialogs.Dialogs().size(), 2u);
}

// The grids' own keys and a refused cell check, with real Qt keys: Alt+Page moves Qt's focus
// between the clients and their dates, and an unknown inscription keeps it in the clients.
TEST_F(ForecastScreen, AltPageJumpsBetweenTheGridsAndARefusedInscriptionKeepsTheCell) {
    ASSERT_NE(OpenForecast(), nullptr);
    ChooseCompanyAndMonth("01");
    vcl::qt::GridWidget* clients = Grid("dbgPadrao");
    QTest::mouseClick(clients, Qt::LeftButton, {}, clients->CellRect(0, 0).center());
    ASSERT_TRUE(WaitFor([] { return FocusName() == "dbgPadrao"; })) << FocusName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([] { return FocusName() == "dbgClienteData"; })) << FocusName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([] { return FocusName() == "dbgPadrao"; })) << FocusName().toStdString();

    DialogWatcher dialogs;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    host::TypeKeys("99999999999\t");
    ASSERT_TRUE(WaitFor([&] { return dialogs.Dialogs().size() == 1; }));
    EXPECT_EQ(dialogs.Dialogs()[0].text, "Cliente não cadastrado.");
    EXPECT_TRUE(WaitFor([] { return FocusName() == "dbgPadrao"; })) << FocusName().toStdString();
    EXPECT_EQ(Grid("dbgPadrao")->peer->Grid()->SelectedIndex(), 0);
    SaveScreenshot("forecast-refused-inscription");
}

TEST_F(ForecastScreen, ClosingFreesTheScreenAndTheNextOpeningStartsAfresh) {
    QMdiSubWindow* first = OpenForecast();
    ASSERT_NE(first, nullptr);
    ChooseCompanyAndMonth("01");
    QPointer<QMdiSubWindow> closed = first;
    first->close();
    ASSERT_TRUE(WaitFor([&] { return closed.isNull(); }));

    ASSERT_NE(OpenForecast(), nullptr);
    EXPECT_EQ(Find<QLineEdit>("medCdEmpresa")->text().trimmed(), "");
    EXPECT_EQ(Find<QLineEdit>("edtNmEmpresa")->text(), "");
    EXPECT_EQ(Grid("dbgPadrao")->peer->Grid()->RowCount(), 0);
}

}  // namespace
}  // namespace qt_test
