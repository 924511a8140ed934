// The edit-mask engine on untrusted masks, stored values and typing sequences. Input: the mask
// on the first line, the stored value on the second, and then keys: every character is typed at
// the cursor, except \b (Backspace), DEL (Delete), \x01 (Home), \x05 (End), \x02 (left) and
// \x06 (right). Every text the engine gives has one character per mask position, the cursor
// stays within the text, literals stay in place, and a stored value is stable once it went
// through the mask.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Check.h"
#include "vcl/MaskText.h"
#include "wire/Utf8.h"

namespace {

std::string_view TakeLine(std::string_view& input) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    return line;
}

// One UTF-8 character (a lead byte and its continuation bytes) from the front of `keys`.
std::string_view TakeCharacter(std::string_view& keys) {
    std::size_t n = 1;
    while (n < keys.size() && n < 4 && (static_cast<unsigned char>(keys[n]) & 0xC0) == 0x80) ++n;
    const std::string_view ch = keys.substr(0, n);
    keys.remove_prefix(n);
    return ch;
}

// The characters of `text`, as views into it: the checks after every key stay cheap on long
// masks, which is what lets the fuzzer get far.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    characters.reserve(text.size());
    while (!text.empty()) characters.push_back(TakeCharacter(text));
    return characters;
}

// `blank`: the characters of the mask's empty edit text, with every literal in place.
void CheckShape(const vcl::EditMask& mask, const std::vector<std::string_view>& blank, const vcl::EditMask::Edit& edit,
                const char* what) {
    if (mask.IsEmpty()) return;
    const auto characters = Characters(edit.text);
    FUZZ_CHECK(characters.size() == static_cast<std::size_t>(mask.Length()), what);
    FUZZ_CHECK(edit.cursor >= 0 && edit.cursor <= mask.Length(), "cursor outside the text");
    for (int p = 0; p < mask.Length(); ++p)
        if (mask.IsLiteral(p)) FUZZ_CHECK(characters[p] == blank[p], "a literal was typed over");
}

void Type(const vcl::EditMask& mask, const std::string& stored, std::string_view keys) {
    const std::string blankText = mask.EditTextFor("");
    const auto blank = Characters(blankText);
    vcl::EditMask::Edit edit{mask.EditTextFor(stored), 0};
    CheckShape(mask, blank, edit, "edit text of a stored value has the wrong length");
    while (!keys.empty()) {
        const std::string key(TakeCharacter(keys));
        const int length = mask.IsEmpty() ? static_cast<int>(wire::utf8_length(edit.text)) : mask.Length();
        if (key == "\b") edit = mask.Backspace(edit.text, edit.cursor);
        else if (key == "\x7f") edit = mask.Delete(edit.text, edit.cursor);
        else if (key == "\x01") edit.cursor = 0;
        else if (key == "\x05") edit.cursor = length;
        else if (key == "\x02") edit.cursor = std::max(edit.cursor - 1, 0);
        else if (key == "\x06") edit.cursor = std::min(edit.cursor + 1, length);
        else if (auto typed = mask.Type(edit.text, edit.cursor, key)) edit = *typed;
        CheckShape(mask, blank, edit, "typing changed the length of the edit text");
    }
    const std::string once = mask.StoredText(edit.text);
    FUZZ_CHECK(mask.StoredText(mask.EditTextFor(once)) == once, "a stored value changes through its edit text");
    mask.IsComplete(edit.text);
    mask.IsUnfilled(edit.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string maskText(TakeLine(input));
    const std::string stored(TakeLine(input));
    const vcl::EditMask mask(maskText);

    const std::string display = vcl::FormatMaskText(maskText, stored);
    if (!mask.IsEmpty())
        FUZZ_CHECK(wire::utf8_length(display) == static_cast<std::size_t>(mask.Length()), "display text has the wrong length");
    const std::string once = mask.StoredText(mask.EditTextFor(stored));
    FUZZ_CHECK(mask.StoredText(mask.EditTextFor(once)) == once, "a stored value changes through its edit text");
    Type(mask, stored, input);
    return 0;
}
