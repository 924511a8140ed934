// The edit-mask engine: display of stored values, typing, deleting and stored texts.
#include <gtest/gtest.h>

#include "vcl/MaskText.h"

namespace {

using vcl::EditMask;
using vcl::FormatMaskText;

// Types every character of `keys` from `cursor`, as a user would; refused keys change nothing.
EditMask::Edit TypeAll(const EditMask& mask, std::string text, int cursor, const std::string& keys) {
    // Goes byte by byte, so it suits single-byte characters; the tests pass "ç" to Type directly.
    for (char key : keys) {
        // A refused key yields no value, and text and cursor stay as they were.
        if (auto edit = mask.Type(text, cursor, std::string(1, key))) {
            text = edit->text;
            cursor = edit->cursor;
        }
    }
    return {text, cursor};
}

TEST(FormatMaskText, ShowsStoredValueUnderTheMask) {
    struct Case { const char* mask; const char* value; const char* shown; };
    // Unfilled places come out as spaces here even though these masks name "_" as their blank:
    // "12345" gives "12.345.   /    -  ".
    const Case cases[] = {
        {"999.999.999-99;0;_", "12345678901", "123.456.789-01"},
        {"99.999.999/9999-99;0;_", "12345678000195", "12.345.678/0001-95"},
        {"99.999.999/9999-99;0;_", "12345", "12.345.   /    -  "},
        {"999.999.999-99;0;_", "", "   .   .   -  "},
        // A value stored with its literals is not shifted through them.
        {"999.999.999-99;0;_", "123.456.789-01", "123.456.789-01"},
        // Literals saved: the value is positional.
        {"!99/99/9999;1;_", "01/02/2026", "01/02/2026"},
        {"", "raw 12/3", "raw 12/3"},
    };
    // Mask and value are printed on failure to tell which row it was.
    for (const Case& c : cases) EXPECT_EQ(FormatMaskText(c.mask, c.value), c.shown) << c.mask << " " << c.value;
}

TEST(EditMask, ParsesSaveFlagAndBlank) {
    EditMask code("99;0; ");
    EXPECT_FALSE(code.SaveLiterals());
    EXPECT_EQ(code.Blank(), " ");
    EXPECT_EQ(code.Length(), 2);

    // With the last two parts left out, literals are saved and the blank is "_".
    EditMask plain("99-99");
    EXPECT_TRUE(plain.SaveLiterals());
    EXPECT_EQ(plain.Blank(), "_");
    EXPECT_EQ(plain.EditTextFor(""), "__-__");

    // The backslash turns the first 9 into a literal, which leaves one digit place, shown as "*".
    EditMask escaped("\\99;1;*");
    EXPECT_TRUE(escaped.IsLiteral(0));
    EXPECT_EQ(escaped.EditTextFor(""), "9*");
}

TEST(EditMask, CompanyCodeStoresNeitherLiteralNorBlank) {
    EditMask code("99;0; ");
    const std::string empty = code.EditTextFor("");
    EXPECT_EQ(empty, "  ");
    EXPECT_TRUE(code.IsUnfilled(empty));
    // With literals and blanks both dropped, an untouched text stores as empty.
    EXPECT_EQ(code.StoredText(empty), "");

    // The cursor moves on to 1, and the trailing blank is not stored.
    auto one = TypeAll(code, empty, 0, "1");
    EXPECT_EQ(one.text, "1 ");
    EXPECT_EQ(one.cursor, 1);
    EXPECT_EQ(code.StoredText(one.text), "1");
    EXPECT_FALSE(code.IsUnfilled(one.text));

    EXPECT_FALSE(code.Type(one.text, 1, "x").has_value()) << "a letter does not fit a digit";
    auto two = TypeAll(code, one.text, one.cursor, "2");
    EXPECT_EQ(code.StoredText(two.text), "12");
    EXPECT_FALSE(code.Type(two.text, two.cursor, "3").has_value()) << "the text is full";
    EXPECT_EQ(code.EditTextFor("12"), "12");
}

TEST(EditMask, DateMaskTypingAndStoredText) {
    EditMask date("!99/99/9999;1;_");
    const std::string empty = date.EditTextFor("");
    EXPECT_EQ(empty, "__/__/____");
    // Slashes are kept, and blanks are stored as spaces.
    EXPECT_EQ(date.StoredText(empty), "  /  /    ");
    EXPECT_TRUE(date.IsUnfilled(empty));
    // Both forms count as unfilled, the displayed one with "_" and the stored one with spaces.
    EXPECT_TRUE(date.IsUnfilled(date.StoredText(empty)));

    auto digits = TypeAll(date, empty, 0, "01022026");
    EXPECT_EQ(digits.text, "01/02/2026");
    // Eight digits end at 10 because the cursor steps over the two slashes.
    EXPECT_EQ(digits.cursor, 10);
    EXPECT_EQ(date.StoredText(digits.text), "01/02/2026");
    EXPECT_TRUE(date.IsComplete(digits.text));

    // Separators typed out of habit, and a letter, change nothing.
    EXPECT_EQ(TypeAll(date, empty, 0, "01/02/2026").text, "01/02/2026");
    // "0" fills place 0, "x" is refused without moving the cursor, and "1" fills place 1.
    EXPECT_EQ(TypeAll(date, empty, 0, "0x1").text, "01/__/____");

    auto partial = TypeAll(date, empty, 0, "0102");
    EXPECT_EQ(date.StoredText(partial.text), "01/02/    ");
    // Stored spaces turn back into "_", so a half-typed date survives being stored and shown
    // again.
    EXPECT_EQ(date.EditTextFor(date.StoredText(partial.text)), "01/02/____");
}

TEST(EditMask, DeleteAndBackspaceClearWithoutShifting) {
    EditMask date("!99/99/9999;1;_");
    // Clears the "0" of the month; the "2" stays in its own place.
    const auto deleted = date.Delete("01/02/2026", 3);
    EXPECT_EQ(deleted.text, "01/_2/2026");
    EXPECT_EQ(deleted.cursor, 3);

    // Backspace after a literal clears the input position before it.
    const auto back = date.Backspace("01/02/2026", 3);
    // Position 2 is the slash, so the "1" at position 1 is cleared and the cursor stops there.
    EXPECT_EQ(back.text, "0_/02/2026");
    EXPECT_EQ(back.cursor, 1);

    // The range covers the whole text, yet the slashes survive.
    const auto selection = date.Delete("01/02/2026", 0, 10);
    EXPECT_TRUE(date.IsUnfilled(selection.text));
    EXPECT_EQ(selection.text, "__/__/____");

    // Nothing stands before position 0, so the text is unchanged.
    EXPECT_EQ(date.Backspace("01/02/2026", 0).text, "01/02/2026");
}

TEST(EditMask, CaseConversionAndCharacterClasses) {
    // ">" upper-cases what follows, "<" lower-cases it and "<>" ends the conversion. L and l take
    // letters, a and A also digits, which makes six places in all.
    EditMask mask(">LL<ll<>aA;1;_");
    // Positions count characters: "ç" is one position, upper-cased by ">".
    auto typed = TypeAll(mask, "", 0, "ab");
    // An empty text is first laid out as blanks, then "ab" lands under ">" as "AB".
    EXPECT_EQ(typed.text, "AB____");
    auto cedilla = mask.Type(typed.text, typed.cursor, "ç");
    ASSERT_TRUE(cedilla.has_value());
    EXPECT_EQ(cedilla->text, "ABç___");
    auto rest = TypeAll(mask, cedilla->text, cedilla->cursor, "D1x");
    // "D" falls under "<" and becomes "d"; "1" and "x" stay as typed.
    EXPECT_EQ(rest.text, "ABçd1x");
    EXPECT_FALSE(mask.Type(typed.text, 2, "1").has_value()) << "a digit is no letter";

    EditMask upper(">LL;1;_");
    EXPECT_EQ(upper.Type("", 0, "ç")->text, "Ç_");
    EXPECT_FALSE(upper.Type("", 0, "\xC3").has_value()) << "half a character is no letter";

    // "#" accepts a sign as well as a digit.
    EditMask sign("#99;0;_");
    EXPECT_EQ(sign.StoredText(TypeAll(sign, "", 0, "-12").text), "-12");
}

TEST(EditMask, CompletenessFollowsRequiredPositions) {
    // 0 is a digit that must be filled, 9 one that may stay blank, so only the first two places
    // decide.
    EditMask mask("00-99;1;_");
    EXPECT_TRUE(mask.IsComplete("12-__"));
    EXPECT_FALSE(mask.IsComplete("1_-34"));
    // No mask means no required place.
    EXPECT_TRUE(EditMask("").IsComplete(""));
}

TEST(EditMask, EmptyMaskBehavesAsPlainText) {
    EditMask none("");
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.StoredText("ab c"), "ab c");
    // Without a mask a typed character is inserted and the rest shifts: "b" at 1 turns "ac" into
    // "abc".
    auto typed = none.Type("ac", 1, "b");
    EXPECT_EQ(typed->text, "abc");
    EXPECT_EQ(typed->cursor, 2);
    // Backspace likewise removes the character and closes the gap instead of leaving a blank.
    EXPECT_EQ(none.Backspace("abc", 2).text, "ac");
}

}  // namespace
