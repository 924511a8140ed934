// Edits and masked edits as the user types in them and as code sets them.
#include <gtest/gtest.h>

#include "vcl/Application.h"
#include "vcl/Headless.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/MaskEdit.h"

namespace {

// Drives a plain edit and a masked edit on a shown form, through simulated keys on one side and
// direct setters on the other. Keys go through the application object to whatever holds the focus,
// so a test must focus a control before typing. Entering an edit selects its whole text, which
// makes typed text replace the old value. For masked edits the tests compare two views of one
// value: the text as stored and the text as displayed.
class EditTest : public ::testing::Test {
protected:
    EditTest() {
        headless = vcl::InstallHeadless();
        edit = new vcl::Edit(&form);
        edit->SetParent(&form);
        masked = new vcl::MaskEdit(&form);
        masked->SetParent(&form);
        form.Show();
    }

    // Enters the control anew, as a click from elsewhere would, and types.
    void Type(vcl::WinControl& control, const char* text) {
        // Focusing a control that already has the focus would be no entry, and the old text would
        // not get selected.
        form.SetActiveControl(nullptr);
        vcl::Application().UserFocus(control);
        vcl::Application().TypeText(text);
    }

    vcl::HeadlessSet headless;
    vcl::Form form;
    vcl::Edit* edit;
    vcl::MaskEdit* masked;
};

TEST_F(EditTest, OnChangeRunsForEveryChangeOfTheTextAlsoFromCode) {
    std::vector<std::string> changes;
    edit->OnChange = [&](vcl::Control& c) { changes.push_back(c.Text()); };
    edit->SetText("12");
    edit->SetText("12");  // the same text is no change
    Type(*edit, "3");
    vcl::Application().PressKey(vcl::VK_BACK);
    // "3" replaces the selected "12" in a single change, and Backspace then empties the text.
    EXPECT_EQ(changes, (std::vector<std::string>{"12", "3", ""}));
}

TEST_F(EditTest, EditingKeysWorkOnCharactersNotBytes) {
    edit->SetText("ação");
    edit->SetFocus();
    // The caret counts characters: it stands after "a", before the two-byte "ç".
    edit->SetSelStart(1);
    vcl::Application().PressKey(vcl::VK_DELETE);      // removes "ç"
    vcl::Application().PressKey(vcl::VK_BACK);        // removes "a"
    vcl::Application().PressKey(vcl::VK_END);
    vcl::Application().TypeText("!");
    EXPECT_EQ(edit->Text(), "ão!");
    // Three characters, though "ão!" takes four bytes.
    EXPECT_EQ(edit->SelStart(), 3);
}

TEST_F(EditTest, MaxLengthStopsTypingAndReadOnlyStopsEveryChange) {
    edit->SetMaxLength(2);
    // The "c" finds the text full and is dropped.
    Type(*edit, "abc");
    EXPECT_EQ(edit->Text(), "ab");
    edit->SetReadOnly(true);
    vcl::Application().PressKey(vcl::VK_BACK);
    vcl::Application().TypeText("z");
    EXPECT_EQ(edit->Text(), "ab");
    edit->SetText("code may set more");  // limits are for typing
    EXPECT_EQ(edit->Text(), "code may set more");
}

TEST_F(EditTest, CodeMaskStoresOnlyTheDigits) {
    // The parts are the pattern, the flag for saving literals (0 is no) and the character shown in
    // unfilled places.
    masked->SetEditMask("99;0; ");
    masked->SetMaxLength(2);
    EXPECT_EQ(masked->EditText(), "  ");
    EXPECT_TRUE(masked->IsBlank());
    Type(*masked, "7");
    EXPECT_EQ(masked->Text(), "7");
    EXPECT_EQ(masked->EditText(), "7 ");
    Type(*masked, "1x2");  // entering selects all, the letter is refused
    EXPECT_EQ(masked->Text(), "12");
    masked->SetText("05");
    EXPECT_EQ(masked->EditText(), "05");
}

TEST_F(EditTest, DateMaskKeepsItsLiteralsInTheText) {
    masked->SetEditMask("!99/99/9999;1;_");
    EXPECT_EQ(masked->EditText(), "__/__/____");
    EXPECT_TRUE(masked->IsBlank());
    Type(*masked, "01022024");
    EXPECT_EQ(masked->EditText(), "01/02/2024");
    EXPECT_EQ(masked->Text(), "01/02/2024");
    EXPECT_FALSE(masked->IsBlank());
    // The caret is at the end, so the two presses clear "4" and then "2" of the year.
    vcl::Application().PressKey(vcl::VK_BACK);
    vcl::Application().PressKey(vcl::VK_BACK);
    // Unfilled places are spaces in the stored text but underscores on display.
    EXPECT_EQ(masked->Text(), "01/02/20  ");
    EXPECT_EQ(masked->EditText(), "01/02/20__");
    masked->SetEditText("");
    EXPECT_EQ(masked->EditText(), "__/__/____");
    EXPECT_TRUE(masked->IsBlank());
}

TEST_F(EditTest, AMaskEditWithoutMaskIsAPlainEdit) {
    Type(*masked, "abc");
    EXPECT_EQ(masked->Text(), "abc");
    EXPECT_EQ(masked->EditText(), "abc");
    masked->SetEditMask("99;0; ");  // the value stays, shown under the mask
    masked->SetText("42");
    masked->SetEditMask("99/99;1;_");
    // The value "42" fills the first two places; with flag 1 the slash and the two unfilled places
    // belong to the text.
    EXPECT_EQ(masked->Text(), "42/  ");
}

}  // namespace
