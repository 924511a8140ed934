// Folding by a table of the Latin-1 letters; digits-only comparison when only digits are typed.
#include "vcl/SearchText.h"

#include <algorithm>

#include "vcl/controls/Utf8.h"

namespace vcl {
namespace {

// The base letter of U+00C0 to U+00FF, or 0 for a character kept as it is (×, ÷, Þ, ß, þ).
constexpr char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuy\0\0aaaaaaaceeeeiiiidnooooo\0ouuuuy\0y";

bool OnlyDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// The two texts as they are compared: folded, or digits alone when only digits were typed.
std::pair<std::string, std::string> Compared(std::string_view shown, std::string_view typed) {
    if (OnlyDigits(typed)) return {DigitsOf(shown), std::string(typed)};
    return {SearchFolded(shown), SearchFolded(typed)};
}

}  // namespace

std::string SearchFolded(std::string_view text) {
    std::u32string chars = utf8::Decode(text);
    for (char32_t& ch : chars) {
        if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
        else if (ch >= 0xC0 && ch <= 0xFF && kLatin1Base[ch - 0xC0] != '\0') ch = static_cast<unsigned char>(kLatin1Base[ch - 0xC0]);
    }
    return utf8::Encode(chars);
}

bool SearchStartsWith(std::string_view shown, std::string_view typed) {
    const auto [text, wanted] = Compared(shown, typed);
    return text.rfind(wanted, 0) == 0;
}

bool SearchContains(std::string_view shown, std::string_view typed) {
    const auto [text, wanted] = Compared(shown, typed);
    return text.find(wanted) != std::string::npos;
}

}  // namespace vcl
