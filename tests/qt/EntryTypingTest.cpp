// An entry typed into the forecast screen with real key events in the suite's window: a new
// client's inscription, a date and a value confirmed with the command button reach the database;
// the value is then changed and the entry deleted the same way.
#include <QLabel>
#include <QTest>

#include "tests/qt/SuiteFixture.h"

namespace qt_test {
namespace {

class EntryTyping : public SuiteTest {
protected:
    // The stored values of client C3 in company 01, "|"-joined.
    static std::string StoredValues() {
        const db::Result result = Database().query(
            "SELECT VRPREVENTR FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = 'C3'");
        std::string values;
        for (const auto& row : result.rows)
            values += (values.empty() ? "" : "|") + std::to_string(std::get<double>(row[0]));
        return values;
    }
    static void Press(const char* button) {
        auto* widget = Find<QToolButton>(button);
        ASSERT_NE(widget, nullptr) << button;
        ASSERT_TRUE(WaitFor([widget] { return widget->isEnabled(); })) << button << " stays disabled";
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(EntryTyping, ANewClientsEntryIsTypedConfirmedChangedAndDeleted) {
    ASSERT_NE(OpenForecast(), nullptr);
    ChooseCompanyAndMonth("01");
    DialogWatcher dialogs;

    // Incluir starts a client row; the inscription is typed and checked on leaving its cell.
    Press("sbtIncluir");
    ASSERT_TRUE(WaitFor([] { return FocusName() == "dbgPadrao"; })) << FocusName().toStdString();
    host::TypeKeys("98765432100\t");
    ASSERT_TRUE(WaitFor([] { return Cell("dbgPadrao", 0, 1) == "Carla Souza"; }))
        << Cell("dbgPadrao", 0, 1).toStdString();

    // Its first date and value, in the dates grid.
    Key(Qt::Key_PageDown, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([] { return FocusName() == "dbgClienteData"; })) << FocusName().toStdString();
    host::TypeKeys("15" + Data().MonthKeys() + "\t" + "1234,5");
    Press("sbtConfirmar");
    ASSERT_TRUE(WaitFor([] { return StoredValues() == std::to_string(1234.5); })) << StoredValues();
    EXPECT_TRUE(dialogs.Dialogs().empty()) << dialogs.Dialogs().front().text.toStdString();
    // The clients were loaded again with the cursor on the new one.
    ASSERT_TRUE(WaitFor([] { return Find<QLabel>("dbtNome")->text() == "Carla Souza"; }));
    EXPECT_EQ(Cell("dbgClienteData", 0, 0), QString::fromStdString(Data().Day(15)));
    EXPECT_EQ(Cell("dbgClienteData", 0, 1), "1.234,50");
    SaveScreenshot("entry-typed");

    // Alterar puts the cursor on the value; the new one is confirmed the same way.
    Press("sbtAlterar");
    ASSERT_TRUE(WaitFor([] { return FocusName() == "dbgClienteData"; })) << FocusName().toStdString();
    host::TypeKeys("99");
    Press("sbtConfirmar");
    ASSERT_TRUE(WaitFor([] { return StoredValues() == std::to_string(99.0); })) << StoredValues();
    EXPECT_EQ(Cell("dbgClienteData", 0, 1), "99,00");

    // Excluir in the dates grid deletes the entry after its question; the client has no date left
    // and leaves the list.
    Press("sbtExcluir");
    ASSERT_TRUE(WaitFor([] { return StoredValues().empty(); })) << StoredValues();
    ASSERT_FALSE(dialogs.Dialogs().empty());
    EXPECT_EQ(dialogs.Dialogs().back().text, "Confirma a exclusão?");
    EXPECT_TRUE(WaitFor([] { return Grid("dbgPadrao")->peer->Grid()->RowCount() == 2; }));
}

}  // namespace
}  // namespace qt_test
