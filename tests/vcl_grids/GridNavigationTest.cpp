// Moving between cells and rows: the column exit and its place in the order of things, Tab at
// the end of a row, row moves posting, appending, clicks and the page keys.
#include "GridFixture.h"

namespace vcl::test {
namespace {

// One log entry holds both halves of the order: "exit 0 zed" has the old column index next to the
// new field value, so the cell was written before the handler ran and the index changed after it.
TEST_F(GridTest, ColumnExitRunsAfterTheCellIsWrittenAndBeforeTheMove) {
    Load({{"ann", 1}, {"bob", 2}});
    std::vector<std::string> log;
    grid->OnColExit = [&](Control&) {
        log.push_back("exit " + std::to_string(grid->SelectedIndex()) + " " + Name().AsString());
    };
    grid->OnColEnter = [&](Control&) { log.push_back("enter " + std::to_string(grid->SelectedIndex())); };

    Type("zed");
    Press(VK_TAB);
    EXPECT_EQ(log, (std::vector<std::string>{"exit 0 zed", "enter 1"}));
}

// A throwing OnColExit must stop the move whichever way it was started. The cell is written before
// the handler runs, so "zed" stays in the field and the row stays in dsEdit; only the move is
// given up.
TEST_F(GridTest, AFailingColumnExitKeepsColumnRowStateAndValue) {
    Load({{"ann", 1}, {"bob", 2}});
    grid->OnColExit = [](Control&) { throw Exception("Nome inválido."); };
    // Right leaves the cell because typing put the cursor after the last character. In the End
    // case, Return closes the editor before the key is pressed.
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"Tab", [&] { Press(VK_TAB); }},
        {"Right at the editor's end", [&] { Press(VK_RIGHT); }},
        {"click on the same row", [&] { grid->ClickCell(0, 1); }},
        {"End", [&] { Press(VK_RETURN); Press(VK_END); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        // The dialogs collect errors across passes; clearing them lets each pass expect exactly
        // one message.
        headless.dialogs->Clear();
        Press(VK_ESCAPE);  // back to the stored row, so that typing replaces "ann" again
        Type("zed");
        move();
        EXPECT_EQ(Errors(), std::vector<std::string>{"Nome inválido."});
        EXPECT_EQ(grid->SelectedIndex(), 0);
        EXPECT_EQ(table.State(), dsEdit);
        EXPECT_EQ(table.RecNo(), 1);
        EXPECT_EQ(Name().AsString(), "zed");
    }
}

// The handler sets the column while the change to column 1 is still under way. The nested call
// must not run the exit again, which would recurse, and its choice wins: the index ends at 2, not
// 1.
TEST_F(GridTest, SettingTheSelectedColumnFromCodeRunsTheColumnExitOnce) {
    // A third field gives the grid a column with index 2 for the handler to pick.
    table.AddField("NOTE", FieldType::String, 10);
    Load({{"ann", 1}});
    int exits = 0;
    grid->OnColExit = [&](Control&) {
        ++exits;
        grid->SetSelectedIndex(2);  // the handler picks the column itself
    };
    Type("zed");
    grid->SetSelectedIndex(1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_EQ(Name().AsString(), "zed");
}

TEST_F(GridTest, TabOnTheLastColumnGoesToTheFirstColumnOfTheNextRow) {
    Load({{"ann", 1}, {"bob", 2}});
    int exits = 0;
    grid->OnColExit = [&](Control&) { ++exits; };
    Press(VK_END);
    // End moved from column 0 to column 1 and ran the exit itself, so the count starts again for
    // the Tab under test.
    exits = 0;

    Press(VK_TAB);
    EXPECT_EQ(exits, 1);  // the column changes, from the last to the first
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(grid->SelectedIndex(), 0);

    // From the first column of record 2, this Tab goes to column 1 and the next one runs past the
    // end of the last row.
    Press(VK_TAB);
    Press(VK_TAB);  // past the last row: a new row is appended
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 0);

    // On the new row the first Tab goes from column 0 to 1. The second would need another row, but
    // nothing was typed in this one, so the cursor stays where it is.
    Press(VK_TAB);
    Press(VK_TAB);  // an untouched new row gets no new row after it
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 1);
}

// Adding a column by hand replaces the two default ones. Tab then has no other column to go to and
// moves straight to the next row, so no column exit may run.
TEST_F(GridTest, InAOneColumnGridTabIsARowMoveWithoutColumnExit) {
    grid->Columns().Add("NAME");
    Load({{"ann", 1}, {"bob", 2}});
    int exits = 0;
    grid->OnColExit = [&](Control&) { ++exits; };

    Press(VK_TAB);
    EXPECT_EQ(table.RecNo(), 2);
    Type("zed");
    Press(VK_TAB);  // posts "zed" and appends
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(table.ChangeCount(), 1);
    EXPECT_EQ(grid->CellText(1, 0), "zed");
    Press(VK_TAB, ShiftState{ssShift});  // back up: the untouched new row goes
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(exits, 0);
}

// Without dgTabs the grid does not take Tab as a cell move: the focus goes to the edit, and the
// selected column is left alone.
TEST_F(GridTest, WithoutTheTabOptionTabLeavesTheGrid) {
    Load({{"ann", 1}});
    grid->SetOptions(GridOptions{dgEditing, dgTitles});
    Press(VK_TAB);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(grid->SelectedIndex(), 0);
}

// Leaving a row writes the editor's text and posts, by key or by click alike. Two changed rows
// give two posts and a change count of 2.
TEST_F(GridTest, MovingToAnotherRowPostsTheRowWithTheTypedText) {
    Load({{"ann", 1}, {"bob", 2}});
    int posts = 0;
    table.AfterPost = [&](ClientDataSet&) { ++posts; };

    Type("zed");
    Press(VK_DOWN);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(grid->CellText(0, 0), "zed");

    Type("yan");
    grid->ClickCell(0, 0);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(grid->CellText(1, 0), "yan");
    EXPECT_EQ(table.ChangeCount(), 2);
}

// The text reaches the field before the post is tried, so a BeforePost that throws leaves "zed" in
// a row still in dsEdit. The cursor does not move on to record 2.
TEST_F(GridTest, AFailingPostKeepsTheRowAndTheCursor) {
    Load({{"ann", 1}, {"bob", 2}});
    table.BeforePost = [](ClientDataSet&) { throw Exception("Não pode."); };
    Type("zed");
    Press(VK_DOWN);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Não pode."});
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(Name().AsString(), "zed");
}

// The handler records the table's row at the time it runs. Getting 1 shows that the column exit
// comes before the row move, so it still sees the values of the row being left.
TEST_F(GridTest, ClickOnAnotherRowAndColumnRunsTheColumnExitOnTheRowLeft) {
    Load({{"ann", 1}, {"bob", 2}});
    std::vector<int> exitRows;
    grid->OnColExit = [&](Control&) { exitRows.push_back(table.RecNo()); };
    std::vector<std::string> clicked;
    grid->OnCellClick = [&](TColumn& column) { clicked.push_back(column.FieldName()); };

    // ClickCell counts rows and columns from 0, RecNo counts from 1: row 1 here is record 2.
    grid->ClickCell(1, 1);
    EXPECT_EQ(exitRows, std::vector<int>{1});
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(clicked, std::vector<std::string>{"QTY"});
}

TEST_F(GridTest, ClickOnTheGridFromElsewhereTakesTheFocusFirst) {
    Load({{"ann", 1}, {"bob", 2}});
    Application().UserFocus(*edit);
    grid->ClickCell(1, 0);
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(table.RecNo(), 2);

    Application().UserFocus(*edit);
    edit->OnExit = [](Control&) { throw Exception("Fique."); };
    grid->ClickCell(0, 0);  // the focus stays away, so the click is lost
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(table.RecNo(), 2);
}

// Down on the last row appends, but a new row nobody typed in does not get another one after it,
// so the count stays at 2. Up then removes that row instead of posting it.
TEST_F(GridTest, DownOnTheLastRowAppendsUnlessTheNewRowIsUntouched) {
    Load({{"ann", 1}});
    Press(VK_DOWN);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(table.RowCount(), 2);
    Press(VK_DOWN);
    EXPECT_EQ(table.RowCount(), 2);
    Press(VK_UP);  // the untouched new row goes
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.RecNo(), 1);

    // With dgEditing gone, Down on the last row has nothing to append and the table stays in
    // dsBrowse.
    grid->SetOptions(GridOptions{dgTitles, dgTabs});
    Press(VK_DOWN);
    EXPECT_EQ(table.State(), dsBrowse);
}

// RowIndex counts from 0: the new row takes index 1, where bob stood, and bob is pushed to 2.
TEST_F(GridTest, InsertKeyStartsARowBeforeTheCurrentOne) {
    Load({{"ann", 1}, {"bob", 2}});
    Press(VK_DOWN);
    Press(VK_INSERT);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(table.RowIndex(), 1);
    EXPECT_EQ(grid->CellText(2, 0), "bob");
}

// With the new row in place bob has index 2; once it is dropped he has index 1, and index 2 is
// cid. A move that kept the old index would land one row too far.
TEST_F(GridTest, LeavingAnUntouchedNewRowLandsOnTheRowTheUserChose) {
    // The new row stands between ann and bob; when it goes, the rows below it move up.
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"Down", [&] { Press(VK_DOWN); }},
        {"click on bob", [&] { grid->ClickCell(2, 0); }},
        {"Tab past the last column", [&] { Press(VK_END); Press(VK_TAB); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        table.Close();
        Load({{"ann", 1}, {"bob", 2}, {"cid", 3}});
        Press(VK_HOME);
        Press(VK_DOWN);
        Press(VK_INSERT);
        ASSERT_EQ(grid->CellText(2, 0), "bob");
        move();
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.RowCount(), 3);
        EXPECT_EQ(Name().AsString(), "bob");
    }
    // This goes on from the last pass, with the cursor on bob, so the new row again stands between
    // ann and bob.
    Press(VK_INSERT);
    Press(VK_UP);  // and upwards to the row shown above it
    EXPECT_EQ(Name().AsString(), "ann");
}

// A page is the 5 visible rows: record 1, then 6, then 11. TopRow counts from 0 and scrolls only
// as far as needed: record 6 has index 5, so the top becomes 1 and rows 1 to 5 are shown. Going
// back from 11 to 6, the row comes in at the top edge, so the top is 5.
TEST_F(GridTest, PageKeysMoveByVisibleRowsAndKeepTheCurrentRowShown) {
    std::vector<std::pair<std::string, double>> rows;
    for (int i = 1; i <= 12; ++i) rows.emplace_back('r' + std::to_string(i), i);
    Load(rows);
    ASSERT_EQ(grid->VisibleRowCount(), 5);

    struct Step {
        Word key;
        ShiftState shift;
        int recNo;
        int topRow;
    };
    const std::vector<Step> steps{
        {VK_NEXT, {}, 6, 1},   {VK_NEXT, {}, 11, 6},          {VK_PRIOR, {}, 6, 5},
        {VK_END, {ssCtrl}, 12, 7}, {VK_HOME, {ssCtrl}, 1, 0}, {VK_PRIOR, {}, 1, 0},
    };
    for (const Step& step : steps) {
        Press(step.key, step.shift);
        EXPECT_EQ(table.RecNo(), step.recNo) << "key " << step.key;
        EXPECT_EQ(grid->TopRow(), step.topRow) << "key " << step.key;
    }
}

}  // namespace
}  // namespace vcl::test
