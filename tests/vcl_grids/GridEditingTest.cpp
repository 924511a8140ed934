// Typing into grid cells: when the table enters edit state, what the editor starts from, when
// and how its text reaches the field, and which keys never reach the grid.
#include "GridFixture.h"

namespace vcl::test {
namespace {

// Typing puts the table in dsEdit and fills only the editor; the field is written when Tab leaves
// the cell. The handler stores the text with "!" added, so "zed!" in the field shows that the
// write went through OnSetText and not around it.
TEST_F(GridTest, TypedTextReachesTheFieldThroughItsSetTextHandlerWhenTheCellIsLeft) {
    Load({{"ann", 1}, {"bob", 2}});
    std::vector<std::string> handed;
    Name().OnSetText = [&](Field& field, const std::string& text) {
        handed.push_back(text);
        // Storing the value from inside the handler does not call the handler again: handed ends
        // with the single entry "zed".
        field.SetAsString(text + "!");
    };

    Type("zed");
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(grid->Editor().Text(), "zed");  // the first key replaced "ann"
    EXPECT_EQ(Name().AsString(), "ann");      // still only in the editor

    Press(VK_TAB);
    EXPECT_EQ(handed, std::vector<std::string>{"zed"});
    EXPECT_EQ(Name().AsString(), "zed!");
    EXPECT_EQ(grid->SelectedIndex(), 1);
}

// Load merges the change log, so the change count starts at 0 and must still be 0 after both cells
// were opened, left and moved away from.
TEST_F(GridTest, ACellPassedThroughIsNeverWritten) {
    Load({{"ann", 1}, {"bob", 2}});
    int written = 0;
    Name().OnSetText = [&](Field&, const std::string&) { ++written; };
    Qty().OnSetText = [&](Field&, const std::string&) { ++written; };

    Press(VK_F2);  // the editor opens on the text, which stays as it is
    EXPECT_TRUE(grid->EditorMode());
    Press(VK_TAB);
    Press(VK_F2);
    Press(VK_DOWN);
    Type("x");
    // Escape closes only the editor and leaves the row in dsEdit, so the Up that follows leaves a
    // row under edit in which no value changed. That must not count as a change either.
    Press(VK_ESCAPE);  // the typed text is thrown away
    Press(VK_UP);
    Application().UserFocus(*edit);

    EXPECT_EQ(written, 0);
    EXPECT_EQ(table.ChangeCount(), 0);
}

// The displayText flag tells the handler who is asking: the painted cell passes true and gets
// "D:", the editor passes false and gets "E:".
TEST_F(GridTest, EditorStartsFromTheFieldsEditText) {
    Load({{"ann", 1}});
    Name().OnGetText = [](Field& field, std::string& text, bool displayText) {
        text = (displayText ? "D:" : "E:") + field.AsString();
    };
    EXPECT_EQ(grid->CellText(0, 0), "D:ann");
    Press(VK_F2);
    EXPECT_EQ(grid->Editor().Text(), "E:ann");
    Type("b");
    EXPECT_EQ(grid->Editor().Text(), "E:annb");  // F2 puts the cursor at the end
}

TEST_F(GridTest, CellsThatCannotBeEditedTakeNoTyping) {
    struct Case {
        const char* name;
        std::function<void()> lock;
    };
    const std::vector<Case> cases{
        {"column read-only", [this] { grid->Columns()[0].SetReadOnly(true); }},
        {"field read-only", [this] { Name().SetReadOnly(true); }},
        {"grid read-only", [this] { grid->SetReadOnly(true); }},
        {"no editing option", [this] { grid->SetOptions(GridOptions{dgTitles, dgTabs}); }},
    };
    Load({{"ann", 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four locks are undone before one is applied, so a pass can fail only because of its
        // own lock and not one left over from the pass before.
        grid->Columns()[0].SetReadOnly(false);
        Name().SetReadOnly(false);
        grid->SetReadOnly(false);
        grid->SetOptions(GridOptions{dgEditing, dgTitles, dgTabs});
        c.lock();

        Type("zed");
        Press(VK_F2);
        Press(VK_DELETE);
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(Name().AsString(), "ann");
    }
}

// NAME holds 10 characters, so of the 12 typed "k" and "l" are dropped at the keyboard. The text
// that Tab writes therefore fits, and no error dialog comes up.
TEST_F(GridTest, TypingStopsAtTheSizeOfATextField) {
    Load({{"ann", 1}});
    Type("abcdefghijkl");
    EXPECT_EQ(grid->Editor().Text(), "abcdefghij");
    Press(VK_TAB);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Name().AsString(), "abcdefghij");
}

TEST_F(GridTest, TypingIntoAnEmptyTableStartsANewRow) {
    table.Open();
    Type("new");
    EXPECT_EQ(table.State(), dsInsert);
    Press(VK_RETURN);  // closes the editor, writing its text
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(Name().AsString(), "new");
}

// Abort raised in BeforeEdit stops the table from entering dsEdit, so the editor does not open
// either. It is the silent exception, which is why the error list stays empty.
TEST_F(GridTest, ARefusedEditLosesTheKeySilently) {
    Load({{"ann", 1}});
    table.BeforeEdit = [](ClientDataSet&) { vcl::Abort(); };
    Type("z");
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_TRUE(Errors().empty());
}

// Both handlers get the key by reference, and setting it to 0 consumes it. Without that, Down
// would go to record 2, Tab to column 1, and "-" would open the editor and start an edit.
TEST_F(GridTest, SwallowedKeysAndCharactersNeverReachTheGrid) {
    Load({{"ann", 1}, {"bob", 2}});
    grid->OnKeyDown = [](Control&, Word& key, ShiftState) {
        if (key == VK_DOWN || key == VK_TAB) key = 0;
    };
    grid->OnKeyPress = [](Control&, char32_t& ch) {
        if (ch == U'-') ch = 0;
    };

    Press(VK_DOWN);
    Press(VK_TAB);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    Type("-");
    EXPECT_EQ(table.State(), dsBrowse);
    Type("a-b");
    EXPECT_EQ(grid->Editor().Text(), "ab");
}

TEST_F(GridTest, EscapeDropsTheTypedTextFirstAndThenTheRow) {
    Load({{"ann", 1}});
    Type("zed");
    Press(VK_ESCAPE);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(Name().AsString(), "ann");
    Press(VK_ESCAPE);
    EXPECT_EQ(table.State(), dsBrowse);
}

// While a cell or a row is being edited, Esc is the grid's: a Cancel button of the form is
// pressed only by an Esc the grid has no use for.
TEST_F(GridTest, EscapeUndoesTheEditBeforeItPressesTheFormsCancelButton) {
    auto* cancel = new Button(&form);
    cancel->SetParent(&form);
    cancel->SetCancel(true);
    int pressed = 0;
    cancel->OnClick = [&](Control&) { ++pressed; };
    Load({{"ann", 1}});
    Type("zed");
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Name().AsString(), "ann");
    EXPECT_EQ(pressed, 0);
    Press(VK_ESCAPE);
    EXPECT_EQ(pressed, 1);
}

// With the text already written and nothing typed since, a single Escape cancels the row. The
// field goes back to the stored "ann", although "zed" had passed from the editor into it.
TEST_F(GridTest, EscapeCancelsARowWhoseCellWasAlreadyWritten) {
    Load({{"ann", 1}});
    Type("zed");
    Press(VK_TAB);  // "zed" is in the field now
    Press(VK_ESCAPE);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Name().AsString(), "ann");
}

// The mask's middle part, 0, keeps literals out of the field: "XY12" is shown as "XY-12", and
// "AB-34" is stored as "AB34". The ">" turns typed letters into capitals.
TEST_F(GridTest, TheEditorFollowsTheFieldsEditMask) {
    Name().SetEditMask(">LL-99;0;_");
    Load({{"XY12", 1}});
    Press(VK_F2);
    EXPECT_EQ(grid->Editor().Text(), "XY-12");
    // The first F2 left the cursor at the end; after this second one typing replaces the whole
    // text. "a" and "b" fill the letter positions, then "3" and "4" land past the dash.
    Press(VK_F2);
    Type("a1b34");  // "1" does not fit a letter position
    EXPECT_EQ(grid->Editor().Text(), "AB-34");
    Press(VK_RETURN);
    EXPECT_EQ(Name().AsString(), "AB34");
}

// The button handler changes the field while "zed" is still unsaved in the editor. The editor must
// take over the new value and forget the typed one, or leaving the cell would write "zed" over
// "picked".
TEST_F(GridTest, AValueSetFromCodeReplacesWhatTheEditorShows) {
    Load({{"ann", 1}});
    grid->Columns()[0].SetButtonStyle(cbsEllipsis);
    grid->OnEditButtonClick = [&](Control&) { Name().SetAsString("picked"); };
    Type("zed");
    grid->ClickEditButton();
    EXPECT_EQ(grid->Editor().Text(), "picked");
    Press(VK_TAB);  // nothing typed since: the picked value stays
    EXPECT_EQ(Name().AsString(), "picked");
}

}  // namespace
}  // namespace vcl::test
