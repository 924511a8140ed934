// What the grid shows and the row commands: columns from fields, cell texts of any row, repaint
// notices, deleting with confirmation and the edit button.
#include "GridFixture.h"

namespace vcl::test {
namespace {

// The hidden CODE field gets no column, so four fields make three columns and NOTE has index 2.
// The width follows the field's size until SetWidth fixes it.
TEST_F(GridTest, DefaultColumnsFollowTheVisibleFields) {
    table.AddField("CODE", FieldType::String, 5).SetVisible(false);
    table.AddField("NOTE", FieldType::String, 30);
    Load({{"ann", 1}});
    ASSERT_EQ(grid->Columns().Count(), 3);
    EXPECT_EQ(grid->Columns()[2].FieldName(), "NOTE");
    EXPECT_EQ(grid->Columns()[0].TitleCaption(), "Nome");
    EXPECT_GT(grid->Columns()[2].Width(), grid->Columns()[0].Width());  // 30 characters against 10
    grid->Columns()[2].SetWidth(40);
    EXPECT_EQ(grid->Columns()[2].Width(), 40);
}

// Columns are bound by field name when the table opens and let go when it closes. A name without a
// field is no error: its column stays unbound and its cells read as empty.
TEST_F(GridTest, DeclaredColumnsBindWhenTheTableOpens) {
    grid->Columns().Add("QTY").SetReadOnly(true);
    grid->Columns().Add("MISSING");
    EXPECT_EQ(grid->SelectedField(), nullptr);
    Load({{"ann", 1}});
    EXPECT_EQ(grid->SelectedField(), &Qty());
    EXPECT_EQ(grid->Columns()[1].GetField(), nullptr);
    EXPECT_EQ(grid->CellText(0, 1), "");
    table.Close();
    EXPECT_EQ(grid->SelectedField(), nullptr);
}

TEST_F(GridTest, CellTextReadsAnyRowWithoutMovingTheCursor) {
    Qty().SetDisplayFormat("#,##0.00");
    Load({{"ann", 1}, {"bob", 1234.5}, {"cid", 3}});
    table.Next();
    int scrolls = 0;
    // The handler is set after Next, so only a scroll caused by reading the cells would be
    // counted. Row 3 lies past the last record and gives an empty text.
    table.AfterScroll = [&](ClientDataSet&) { ++scrolls; };
    EXPECT_EQ(grid->CellText(1, 1), "1.234,50");
    EXPECT_EQ(grid->CellText(2, 0), "cid");
    EXPECT_EQ(grid->CellText(3, 0), "");
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(scrolls, 0);
}

// The checks ask for at least one notice, not an exact number, since one action may raise several.
TEST_F(GridTest, ObserversHearOfRowEditorAndColumnChanges) {
    Load({{"ann", 1}, {"bob", 2}});
    int notices = 0;
    const int observer = grid->AddObserver([&](Component&, Change) { ++notices; });
    table.Next();
    EXPECT_GT(notices, 0);
    notices = 0;
    Type("z");
    EXPECT_GT(notices, 0);
    notices = 0;
    grid->Columns()[0].SetButtonStyle(cbsEllipsis);  // the screens switch it by table state
    EXPECT_GT(notices, 0);
    // The observer writes to a local variable, while the grid lives until the fixture is destroyed
    // and reports that too. It has to be removed before the test body ends.
    grid->RemoveObserver(observer);
}

TEST_F(GridTest, CtrlDeleteAsksBeforeDeletingTheRow) {
    Load({{"ann", 1}, {"bob", 2}});
    headless.dialogs->ScriptConfirm(mrNo);
    Press(VK_DELETE, ShiftState{ssCtrl});
    EXPECT_EQ(headless.dialogs->Questions(), std::vector<std::string>{"Excluir registro?"});
    EXPECT_EQ(table.RowCount(), 2);

    headless.dialogs->ScriptConfirm(mrYes);
    Press(VK_DELETE, ShiftState{ssCtrl});
    EXPECT_EQ(table.RowCount(), 1);

    // With this smaller option set the row is deleted without asking: the number of questions
    // stays at the 2 from before.
    grid->SetOptions(GridOptions{dgEditing, dgTitles, dgTabs});
    Press(VK_DELETE, ShiftState{ssCtrl});
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(headless.dialogs->Questions().size(), 2u);
}

// Each style is tried by Ctrl+Enter and by a click on the button, so a column showing the button
// gives 2 clicks and the others 0. Neither way opens the editor.
TEST_F(GridTest, EditButtonFiresOnlyWhereTheColumnShowsOne) {
    Load({{"ann", 1}});
    int clicks = 0;
    grid->OnEditButtonClick = [&](Control&) { ++clicks; };
    const std::vector<std::pair<ColumnButtonStyle, int>> styles{{cbsEllipsis, 2}, {cbsNone, 0}, {cbsAuto, 0}};
    for (const auto& [style, expected] : styles) {
        SCOPED_TRACE(style);
        clicks = 0;
        grid->Columns()[0].SetButtonStyle(style);
        Press(VK_RETURN, ShiftState{ssCtrl});
        grid->ClickEditButton();
        EXPECT_EQ(clicks, expected);
        EXPECT_FALSE(grid->EditorMode());
    }
}

}  // namespace
}  // namespace vcl::test
