// The edit-mask engine: parsing "pattern;save-literals;blank" and the text operations of a
// masked edit, on characters (code points) rather than bytes.
#include "vcl/MaskText.h"

#include <algorithm>

#include "vcl/controls/Utf8.h"

namespace vcl {
namespace {

// Parses an edit mask into slots, one per character position, and carries out the operations of a
// masked edit over them. Text is decoded to code points on entry and encoded again on return, so
// positions and cursors count characters. Edit text is first brought to the length of the mask,
// after which text and slots share one index. Stored text is turned into edit text for editing and
// back again for saving. Typing and deleting leave the mask unchanged and return the new text
// together with the new cursor.
constexpr char32_t kInvalid = 0xFFFD;

// A malformed byte reads as U+FFFD, which no mask position accepts.
std::u32string Decode(std::string_view s) { return utf8::Decode(s, kInvalid); }

using utf8::Encode;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// ASCII letters and the accented letters of Latin scripts (from U+00C0 on, without × and ÷).
bool IsLetter(char32_t c) {
    // kInvalid lies above 0xC0 and has to be excluded by value, or a malformed byte would count as
    // a letter.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != kInvalid);
}

char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // In this block the cases lie 0x20 apart: é U+00E9 becomes É U+00C9. U+00F7 is the division
    // sign, and ÿ U+00FF is left out because its capital is not 0x20 below.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    // The mirror range, without the multiplication sign U+00D7; it ends before ß U+00DF, which is
    // already lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

bool IsInputChar(char32_t c) {
    return c == U'0' || c == U'9' || c == U'#' || c == U'L' || c == U'l' || c == U'A' || c == U'a' ||
           c == U'C' || c == U'c';
}

// These positions hold up IsComplete; 9, # and the lower-case l, a and c may stay blank.
bool IsRequired(char32_t pattern) {
    return pattern == U'0' || pattern == U'L' || pattern == U'A' || pattern == U'C';
}

}  // namespace

EditMask::EditMask(const std::string& mask) {
    const std::u32string m = Decode(mask);
    // Stays in force for the input positions that follow until another mark changes it: ">LL<>L"
    // gives upper, upper, none.
    Case conversion = Case::None;
    size_t i = 0;
    for (; i < m.size(); ++i) {
        const char32_t c = m[i];
        if (c == U';') break;
        // The next character becomes a literal even if it is a mask character or ';', which then
        // does not end the pattern. A backslash at the very end is itself a literal.
        if (c == U'\\' && i + 1 < m.size()) {
            slots_.push_back({true, m[++i], Case::None});
        } else if (c == U'>') {
            conversion = Case::Upper;
        } else if (c == U'<') {
            // "<>" is one mark that ends conversion; its '>' must be skipped or it would switch to
            // upper case.
            const bool off = i + 1 < m.size() && m[i + 1] == U'>';
            conversion = off ? Case::None : Case::Lower;
            if (off) ++i;
        } else if (c == U'!') {
            trimFlag_ = true;
        } else {
            slots_.push_back({!IsInputChar(c), c, IsInputChar(c) ? conversion : Case::None});
        }
    }
    // Without a ';' the flag and the blank keep their initial values.
    if (i >= m.size()) return;
    // After the pattern: the save-literals flag up to the next ';', then the blank character.
    const size_t flagEnd = m.find(U';', i + 1);
    // In "00/00;1;_" the pattern ends at 5 and the next ';' is at 7, so the flag is "1" and the
    // blank is read at 8.
    const std::u32string flag = m.substr(i + 1, flagEnd == std::u32string::npos ? std::u32string::npos : flagEnd - i - 1);
    // Only an exact "0" drops the literals; an empty flag keeps them.
    saveLiterals_ = flag != U"0";
    if (flagEnd != std::u32string::npos && flagEnd + 1 < m.size()) {
        blankChar_ = m[flagEnd + 1];
        blank_ = Encode(std::u32string(1, blankChar_));
    }
}

// False outside the mask, so Type can ask about pos - 1 with the cursor at 0.
bool EditMask::IsLiteral(int pos) const {
    return pos >= 0 && pos < Length() && slots_[pos].literal;
}

// Returns Length() when no input position is left, which doubles as the cursor after the last
// character.
int EditMask::NextInputPos(int pos) const {
    for (int p = std::max(pos, 0); p < Length(); ++p)
        if (!slots_[p].literal) return p;
    return Length();
}

bool EditMask::Fits(const Slot& slot, char32_t c) const {
    switch (slot.ch) {
    case U'0': case U'9': return IsDigit(c);
    case U'#': return IsDigit(c) || c == U'+' || c == U'-';
    case U'L': case U'l': return IsLetter(c);
    case U'A': case U'a': return IsLetter(c) || IsDigit(c);
    // C and c take anything but control characters and the blank, which would read back as an
    // unfilled position.
    default: return c >= 0x20 && c != 0x7F && c != blankChar_;
    }
}

// A space counts as unfilled just like the blank. The text must already have the mask's shape, as
// it is indexed by position.
bool EditMask::IsFilled(const std::u32string& text, int pos) const {
    const char32_t c = text[pos];
    return !slots_[pos].literal && c != blankChar_ && c != U' ';
}

// The edit text brought to the mask's shape: one character per position, literals in place.
std::u32string EditMask::Conform(const std::string& editText) const {
    const std::u32string in = Decode(editText);
    // Starting from blanks pads short text, and text past the mask is cut: "1" under "00/00" with
    // blank '_' becomes "1_/__".
    std::u32string out(slots_.size(), blankChar_);
    for (int p = 0; p < Length(); ++p) {
        if (slots_[p].literal) out[p] = slots_[p].ch;
        else if (p < static_cast<int>(in.size()) && in[p] != U' ') out[p] = in[p];
    }
    return out;
}

std::string EditMask::EditTextFor(const std::string& stored) const {
    if (IsEmpty()) return stored;
    const std::u32string value = Decode(stored);
    // A value that already carries every literal in place is shown positionally, whatever the
    // save flag says (data written before the mask dropped its literals).
    bool carriesLiterals = static_cast<int>(value.size()) == Length();
    for (int p = 0; carriesLiterals && p < Length(); ++p)
        if (slots_[p].literal && value[p] != slots_[p].ch) carriesLiterals = false;
    if (saveLiterals_ || carriesLiterals) return Encode(Conform(stored));

    // The value has no literals, so its characters are dealt out to the input positions in turn:
    // "0102" under "00/00" becomes "01/02".
    std::u32string out(slots_.size(), blankChar_);
    size_t next = 0;
    for (int p = 0; p < Length(); ++p) {
        if (slots_[p].literal) out[p] = slots_[p].ch;
        else if (next < value.size()) {
            const char32_t c = value[next++];
            // A space uses up its position and leaves it blank, so the characters after it do not
            // move.
            if (c != U' ') out[p] = c;
        }
    }
    return Encode(out);
}

std::string EditMask::DisplayText(const std::string& stored) const {
    if (IsEmpty()) return stored;
    std::u32string text = Decode(EditTextFor(stored));
    // A literal that happens to equal the blank character stays visible.
    for (int p = 0; p < Length(); ++p)
        if (!slots_[p].literal && text[p] == blankChar_) text[p] = U' ';
    return Encode(text);
}

std::string EditMask::StoredText(const std::string& editText) const {
    if (IsEmpty()) return editText;
    const std::u32string text = Conform(editText);
    std::u32string out;
    for (int p = 0; p < Length(); ++p) {
        // With literals saved, gaps become spaces so that positions survive: "1_/__" is stored as
        // "1 /  ". Without them gaps are left out, giving "1".
        if (IsFilled(text, p)) out.push_back(text[p]);
        else if (saveLiterals_) out.push_back(slots_[p].literal ? slots_[p].ch : U' ');
    }
    return Encode(out);
}

bool EditMask::IsUnfilled(const std::string& editText) const {
    if (IsEmpty()) return editText.find_first_not_of(' ') == std::string::npos;
    const std::u32string text = Conform(editText);
    for (int p = 0; p < Length(); ++p)
        if (IsFilled(text, p)) return false;
    return true;
}

bool EditMask::IsComplete(const std::string& editText) const {
    const std::u32string text = Conform(editText);
    // Under "00/99" the text "12/__" is complete, since the 9 positions are optional.
    for (int p = 0; p < Length(); ++p)
        if (!slots_[p].literal && IsRequired(slots_[p].ch) && !IsFilled(text, p)) return false;
    return true;
}

std::optional<EditMask::Edit> EditMask::Type(const std::string& editText, int pos,
                                             const std::string& ch) const {
    const std::u32string typed = Decode(ch);
    // Exactly one code point is taken; a letter followed by a separate combining accent is two and
    // is refused.
    if (typed.size() != 1) return std::nullopt;
    char32_t c = typed[0];
    if (IsEmpty()) {
        std::u32string text = Decode(editText);
        const size_t at = std::clamp<size_t>(pos < 0 ? 0 : pos, 0, text.size());
        text.insert(text.begin() + at, c);
        return Edit{Encode(text), static_cast<int>(at) + 1};
    }
    std::u32string text = Conform(editText);
    // Typing the literal under the cursor just steps over it.
    if (IsLiteral(pos) && slots_[pos].ch == c) return Edit{Encode(text), pos + 1};
    // The separator the cursor has just skipped, typed out of habit ("01/02/..."): accepted.
    if (!IsLiteral(pos) && IsLiteral(pos - 1) && slots_[pos - 1].ch == c) return Edit{Encode(text), pos};
    // From a literal the character goes to the next input position: '3' typed at 2 under "00/00"
    // lands at 3.
    const int p = NextInputPos(pos);
    if (p >= Length() || !Fits(slots_[p], c)) return std::nullopt;
    // Converted after the fit test, which looks at the character as typed.
    if (slots_[p].conversion == Case::Upper) c = ToUpper(c);
    if (slots_[p].conversion == Case::Lower) c = ToLower(c);
    text[p] = c;
    // The cursor skips literals ahead, so typing at 1 under "00/00" leaves it at 3.
    return Edit{Encode(text), NextInputPos(p + 1)};
}

EditMask::Edit EditMask::Delete(const std::string& editText, int pos, int count) const {
    pos = std::max(pos, 0);
    count = std::max(count, 0);
    if (IsEmpty()) {
        std::u32string text = Decode(editText);
        // erase throws when it starts past the end, hence the test; a count reaching past the end
        // is cut short.
        if (static_cast<size_t>(pos) < text.size()) text.erase(pos, count);
        return Edit{Encode(text), std::min<int>(pos, text.size())};
    }
    std::u32string text = Conform(editText);
    // Characters are blanked in place and nothing moves left: deleting 3 from position 1 of
    // "12/34" gives "1_/_4".
    for (int p = pos; p < std::min(pos + count, Length()); ++p)
        if (!slots_[p].literal) text[p] = blankChar_;
    return Edit{Encode(text), std::min(pos, Length())};
}

EditMask::Edit EditMask::Backspace(const std::string& editText, int pos) const {
    if (IsEmpty()) {
        if (pos <= 0) return Edit{editText, 0};
        return Delete(editText, pos - 1, 1);
    }
    // Literals before the cursor are passed over: from 3 in "12/34" the 2 is blanked and the
    // cursor goes to 1.
    int p = std::min(pos, Length()) - 1;
    while (p >= 0 && slots_[p].literal) --p;
    // Only literals lie before the cursor, so nothing is deleted and the cursor keeps its place
    // within the mask.
    if (p < 0) return Edit{Encode(Conform(editText)), std::clamp(pos, 0, Length())};
    return Delete(editText, p, 1);
}

// Parses the mask on each call; code formatting many values under one mask can keep an EditMask
// instead.
std::string FormatMaskText(const std::string& mask, const std::string& value) {
    return EditMask(mask).DisplayText(value);
}

}  // namespace vcl
