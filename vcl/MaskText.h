// The edit-mask engine of masked edits and fields: a mask "pattern;save-literals;blank" turns
// stored values into edit texts and back, and decides what a keystroke does. Pure functions.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vcl {

// Pattern characters:
//   0 digit, required        9 digit, optional        # digit, + or -, optional
//   L letter, required       l letter, optional
//   A letter or digit, req.  a letter or digit, optional
//   C any character, req.    c any character, optional
//   >  following input in upper case    <  following input in lower case    <>  no conversion
//   \x the character x as a literal     !  accepted and without effect (see below)
// Every other character is a literal, shown in place and never typed over.
// Second part: "0" = the stored text holds the input characters only, without literals and
// without blanks; anything else (and the default) = the stored text is the whole edit text
// with each unfilled position as a space. Third part: the character shown in unfilled positions
// (default "_").
// `!` only matters in libraries that shift optional characters to one side; this engine never
// shifts characters (they stay where they were typed), so the flag is parsed and kept only.
// Positions count characters (UTF-8 code points), not bytes. An empty mask means "no mask":
// texts pass unchanged and typing inserts.
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const std::string& mask);

    bool IsEmpty() const { return slots_.empty(); }
    int Length() const { return static_cast<int>(slots_.size()); }
    bool SaveLiterals() const { return saveLiterals_; }
    const std::string& Blank() const { return blank_; }
    bool HasTrimFlag() const { return trimFlag_; }
    bool IsLiteral(int pos) const;

    // The edit text (with literals and blank characters) of a stored value.
    std::string EditTextFor(const std::string& stored) const;
    // The stored value under the mask as a display shows it: unfilled positions as spaces.
    std::string DisplayText(const std::string& stored) const;
    // The value to store for an edit text.
    std::string StoredText(const std::string& editText) const;

    // True when no input position holds a character (only blanks and literals).
    bool IsUnfilled(const std::string& editText) const;
    // True when every required position holds a character.
    bool IsComplete(const std::string& editText) const;

    struct Edit {
        std::string text;
        int cursor = 0;
    };
    // Types `ch` (one UTF-8 character) at `pos`: literals before the next input position are
    // skipped; typing the literal that stands at `pos` moves past it, and typing the literal
    // just before `pos` changes nothing. Nothing (no value) when the character does not fit
    // the position or the text is full. Typing overwrites, as masked edits do.
    std::optional<Edit> Type(const std::string& editText, int pos, const std::string& ch) const;
    // Clears `count` positions from `pos` (the Delete key, or deleting a selection).
    Edit Delete(const std::string& editText, int pos, int count = 1) const;
    // Clears the input position before `pos` (the Backspace key).
    Edit Backspace(const std::string& editText, int pos) const;

    // The first input position at or after `pos`, or Length() when there is none.
    int NextInputPos(int pos) const;

private:
    enum class Case { None, Upper, Lower };
    struct Slot {
        bool literal = false;
        char32_t ch = 0;  // the literal, or the pattern character of an input position
        Case conversion = Case::None;
    };

    std::u32string Conform(const std::string& editText) const;
    bool IsFilled(const std::u32string& text, int pos) const;
    bool Fits(const Slot& slot, char32_t c) const;

    std::vector<Slot> slots_;
    bool saveLiterals_ = true;
    std::string blank_ = "_";
    char32_t blankChar_ = U'_';
    bool trimFlag_ = false;
};

// The stored value shown under a mask string, as a grid or label shows a masked field; with an
// empty mask, the value as it is.
std::string FormatMaskText(const std::string& mask, const std::string& value);

}  // namespace vcl
