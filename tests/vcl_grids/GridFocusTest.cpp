// The grid and the focus: leaving it writes the cell or drops an untouched new row, a refused
// text keeps the focus, a command posts what is still typed, and fields focus their column.
#include "GridFixture.h"

namespace vcl::test {
namespace {

TEST_F(GridTest, LeavingTheGridDropsAnUntouchedNewRowOnly) {
    Load({{"ann", 1}});
    Press(VK_DOWN);  // a new row, never typed in
    Application().UserFocus(*edit);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RowCount(), 1);

    Application().UserFocus(*grid);
    Press(VK_DOWN);
    Type("new");  // only in the editor so far: the row counts as touched
    Application().UserFocus(*edit);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(Name().AsString(), "new");
}

TEST_F(GridTest, WithoutCancelOnExitAnUntouchedNewRowStays) {
    Load({{"ann", 1}});
    grid->SetOptions(GridOptions{dgEditing, dgTitles, dgTabs});
    Press(VK_DOWN);
    Application().UserFocus(*edit);
    EXPECT_EQ(table.State(), dsInsert);
}

TEST_F(GridTest, ATextTheFieldRefusesKeepsTheFocusInTheGrid) {
    Load({{"ann", 1}});
    Press(VK_RIGHT);
    Type("abc");  // not a number
    Application().UserFocus(*edit);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(grid->Editor().Text(), "abc");
}

TEST_F(GridTest, ACommandButtonPostsTheTextStillInTheEditor) {
    Load({{"ann", 1}});
    button->OnClick = [&](Control&) { table.Post(); };
    Type("zed");
    Application().ClickControl(*button);
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Name().AsString(), "zed");
    EXPECT_EQ(table.ChangeCount(), 1);
}

TEST_F(GridTest, FocusingAFieldFocusesTheGridOnItsColumn) {
    Load({{"ann", 1}});
    Application().UserFocus(*edit);
    button->OnClick = [&](Control&) { Qty().FocusControl(); };
    Application().ClickControl(*button);
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(grid->SelectedIndex(), 1);
}

}  // namespace
}  // namespace vcl::test
