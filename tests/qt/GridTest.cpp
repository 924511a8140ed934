// The Qt grid on a small form of its own: the cell editor drawn with the field's edit mask as the
// user types, Esc throwing the typing away, the ellipsis button of a column that asks for one, and
// the editor's caret after a character outside the Basic Multilingual Plane and past the cell's width.
#include <QFontMetrics>
#include <QTest>

#include "tests/qt/SuiteFixture.h"
#include "vcl/Application.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"

namespace qt_test {
namespace {

// An MDI child with one grid over three dated rows.
class GridForm : public TestChildForm {
public:
    GridForm() : TestChildForm("frmGrade", "Grade", 420, 200) {
        table.AddField("DATA", vcl::FieldType::DateTime).SetEditMask("!99/99/9999;1;_");
        table.AddField("NOME", vcl::FieldType::String, 30);
        table.LoadFromPacket(vcl::DataPacket{table.FieldDefs(),
                                             {{46388.0, std::string("Ana")}, {46390.0, std::string("Bia")},
                                              {46392.0, std::string("Caio")}}});
        source.SetDataSet(&table);
        grid = new vcl::DBGrid(this);
        grid->SetName("dbgGrade");
        grid->SetParent(this);
        grid->SetBounds(0, 0, 400, 150);
        grid->Columns().Add("DATA").SetWidth(90);
        grid->Columns().Add("NOME").SetButtonStyle(vcl::cbsEllipsis);
        grid->SetDataSource(&source);
        grid->OnEditButtonClick = [this](vcl::Control&) { ++editButtonClicks; };
    }

    vcl::ClientDataSet table{"cdsGrade"};
    vcl::DataSource source;
    vcl::DBGrid* grid;
    int editButtonClicks = 0;
};

class Grid : public SuiteTest {
protected:
    // Shows a new grid form and clicks its first row's second cell, which takes the focus.
    void ShowAndClickCell() {
        form = new GridForm;
        vcl::qt::UserAction([form = form] { form->Show(); });
        grid = SuiteTest::Grid("dbgGrade");
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 1).center());
        ASSERT_TRUE(WaitFor([] { return FocusName() == "dbgGrade"; })) << FocusName().toStdString();
    }

    GridForm* form = nullptr;
    vcl::qt::GridWidget* grid = nullptr;
};

TEST_F(Grid, DrawsTheCellEditorWithTheFieldsMaskAndTheEllipsisButtonOfItsColumn) {
    form = new GridForm;
    vcl::qt::UserAction([form = form] { form->Show(); });
    grid = SuiteTest::Grid("dbgGrade");
    ASSERT_NE(grid, nullptr);
    const QString firstDate = Cell("dbgGrade", 0, 0);
    EXPECT_EQ(firstDate, "01/01/2027");

    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 0).center());
    ASSERT_TRUE(WaitFor([] { return FocusName() == "dbgGrade"; })) << FocusName().toStdString();
    host::TypeKeys("1");
    EXPECT_EQ(Cell("dbgGrade", 0, 0), "1_/__/____");
    host::TypeKeys("50");
    EXPECT_EQ(Cell("dbgGrade", 0, 0), "15/0_/____");
    SaveScreenshot("grid-typing-a-date");
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(Cell("dbgGrade", 0, 0), firstDate);

    // The name column asks for the ellipsis button: it shows on the current cell and raises the
    // edit-button event.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    EXPECT_EQ(form->grid->SelectedIndex(), 1);
    EXPECT_EQ(form->table.RecNo(), 2);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->EditButtonRect(1, 1).center());
    EXPECT_EQ(form->editButtonClicks, 1);
    SaveScreenshot("grid-ellipsis");
    vcl::qt::UserAction([form = form] { form->Close(); });  // an MDI child minimises on close
    delete form;
}

// The model counts the emoji as one character, Qt as two units: keys typed, moves and the caret
// drawn must all agree on where the caret stands.
TEST_F(Grid, TheCaretAfterAnEmojiCountsItAsOneCharacter) {
    ASSERT_NO_FATAL_FAILURE(ShowAndClickCell());
    const QFontMetrics metrics(vcl::qt::ToQFont(form->grid->Font()), grid);
    // Where the caret stands after `before`, the text left of it.
    const auto caretAfter = [&](const QString& before) {
        return grid->CellRect(0, 1).left() + vcl::qt::Scaled(2) + metrics.horizontalAdvance(before);
    };

    PressKey(Qt::Key_unknown, Qt::NoModifier, "Sé 😀");
    PressKey(Qt::Key_unknown, Qt::NoModifier, "x");
    EXPECT_EQ(Cell("dbgGrade", 0, 1), "Sé 😀x");
    EXPECT_EQ(form->grid->Editor().Cursor(), 5);
    EXPECT_EQ(grid->PaintedCaret(), caretAfter("Sé 😀x"));
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Left);
    Cell("dbgGrade", 0, 1);  // paints
    EXPECT_EQ(grid->PaintedCaret(), caretAfter("Sé ")) << "before the emoji, not inside it";
    PressKey(Qt::Key_unknown, Qt::NoModifier, "y");
    EXPECT_EQ(Cell("dbgGrade", 0, 1), "Sé y😀x");
    EXPECT_EQ(grid->PaintedCaret(), caretAfter("Sé y"));
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Backspace);
    EXPECT_EQ(Cell("dbgGrade", 0, 1), "Sé yx") << "the emoji goes as one character";
    EXPECT_EQ(grid->PaintedCaret(), caretAfter("Sé y"));
    PressKey(Qt::Key_Down);  // leaves the row, which posts it
    EXPECT_EQ(Cell("dbgGrade", 0, 1), "Sé yx");
    EXPECT_EQ(grid->PaintedCaret(), -1);
    vcl::qt::UserAction([form = form] { form->Close(); });
    delete form;
}

// Typing past the width of the cell: the text slides left and the caret, after the last
// character typed, stays inside the cell, left of the ellipsis button, not over the next column.
TEST_F(Grid, TheCaretOfATextWiderThanItsCellStaysInsideTheCell) {
    ASSERT_NO_FATAL_FAILURE(ShowAndClickCell());
    const QString typed(30, 'W');
    PressKey(Qt::Key_unknown, Qt::NoModifier, typed);
    EXPECT_EQ(Cell("dbgGrade", 0, 1), typed);
    EXPECT_GT(grid->PaintedCaret(), grid->CellRect(0, 1).left());
    EXPECT_LT(grid->PaintedCaret(), grid->EditButtonRect(0, 1).left());
    SaveScreenshot("grid-typing-past-the-cell");
    PressKey(Qt::Key_Home);
    Cell("dbgGrade", 0, 1);  // paints
    EXPECT_EQ(grid->PaintedCaret(), grid->CellRect(0, 1).left() + vcl::qt::Scaled(2)) << "back at the start";
    vcl::qt::UserAction([form = form] { form->Close(); });
    delete form;
}

}  // namespace
}  // namespace qt_test
