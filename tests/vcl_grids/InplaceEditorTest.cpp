// The cell editor on its own: replacing the selected text, masks, and what reaches the field.
#include <gtest/gtest.h>

#include "vcl/controls/Utf8.h"
#include "vcl/grids/InplaceEditor.h"

namespace vcl {
namespace {

// The first three values after the name go to Show, and typed is then entered key by key. What is
// shown and what is stored are kept apart because a mask makes them differ: "7_/__" on screen is
// "7 /  " in the field.
struct TypingCase {
    const char* name;
    const char* fieldText;
    const char* mask;
    bool replaceAll;
    const char* typed;
    const char* shown;
    const char* stored;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class EditorTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(EditorTyping, ShowsAndStores) {
    const TypingCase& c = GetParam();
    InplaceEditor editor;
    editor.Show(c.fieldText, c.mask, c.replaceAll);
    // Decoding first makes one key of one character, so the two bytes of "\xC3\xA9" are typed
    // together and not as two broken halves.
    for (char32_t ch : utf8::Decode(c.typed)) editor.Type(utf8::Encode(ch));
    EXPECT_EQ(editor.Text(), c.shown);
    EXPECT_EQ(editor.FieldText(), c.stored);
    EXPECT_TRUE(editor.Modified());
}

// In "99/99;1;_" the keys 1, 2, 0, 3 fill the digit positions and step over the slash, which the 1
// keeps in the stored text. With "99;0; " a lone 4 is shown with a blank after it but stored as
// "4".
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorTyping,
    ::testing::Values(
        TypingCase{"FirstKeyReplacesSelectedText", "abc", "", true, "x", "x", "x"},
        TypingCase{"WithoutSelectionTextIsAppended", "abc", "", false, "x", "abcx", "abcx"},
        TypingCase{"MaskFillsInputPositionsPastLiterals", "", "99/99;1;_", true, "1203", "12/03", "12/03"},
        TypingCase{"MaskReplacesStoredValue", "05/06", "99/99;1;_", true, "7", "7_/__", "7 /  "},
        TypingCase{"MaskWithoutLiteralsStoresInputOnly", "", "99;0; ", true, "4", "4 ", "4"},
        TypingCase{"UnicodeCharacters", "", "", true, "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}),
    [](const auto& info) { return info.param.name; });

TEST(InplaceEditor, RefusedCharacterKeepsTextSelectionAndUnchangedState) {
    InplaceEditor editor;
    editor.Show("12", "99;0;_", true);
    EXPECT_FALSE(editor.Type("x"));
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(editor.FieldText(), "12");
    editor.Type("3");  // the selection survived the refused key, so this replaces all
    EXPECT_EQ(editor.Text(), "3_");
}

// The mask's 1 would store the slashes, yet with no position filled the field gets an empty text
// and not bare separators.
TEST(InplaceEditor, UnfilledMaskMeansEmptyField) {
    InplaceEditor editor;
    editor.Show("01/02/2024", "!99/99/0000;1;_", true);
    editor.Backspace();  // clears the selected whole text
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.FieldText(), "");
}

// False means the cursor had nowhere to go. From position 2 two steps left reach 0 and the third
// reports the edge, so "x" goes in front of "ab".
TEST(InplaceEditor, LeftAndRightReportTheEdges) {
    InplaceEditor editor;
    editor.Show("ab", "", false);  // cursor at the end
    EXPECT_FALSE(editor.Right());
    EXPECT_TRUE(editor.Left());
    EXPECT_TRUE(editor.Left());
    EXPECT_FALSE(editor.Left());
    editor.Type("x");
    EXPECT_EQ(editor.Text(), "xab");
}

TEST(InplaceEditor, ReloadShowsTheFieldAndForgetsTheChange) {
    InplaceEditor editor;
    editor.Show("a", "", true);
    editor.Type("b");
    editor.Reload("c");
    EXPECT_EQ(editor.Text(), "c");
    EXPECT_FALSE(editor.Modified());
}

}  // namespace
}  // namespace vcl
