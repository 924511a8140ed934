// The characters keys type on a US layout, and the keys that type a character.
#include "vcl/controls/Keys.h"

#include <array>

namespace vcl {

namespace {

// Translates between keys and characters in both directions from the same two tables, so a pair
// added to one works both ways. Letters and digits are computed from their codes, while
// punctuation comes from a linear search of the OEM table, tried last in both CharOfKey and
// KeyOfChar. Neither function keeps state.
struct OemKey {
    Word key;
    char32_t plain;
    char32_t shifted;
};

constexpr std::array<OemKey, 11> kOemKeys{{
    {VK_OEM_1, U';', U':'},
    {VK_OEM_PLUS, U'=', U'+'},
    {VK_OEM_COMMA, U',', U'<'},
    {VK_OEM_MINUS, U'-', U'_'},
    {VK_OEM_PERIOD, U'.', U'>'},
    {VK_OEM_2, U'/', U'?'},
    {VK_OEM_3, U'`', U'~'},
    {VK_OEM_4, U'[', U'{'},
    {VK_OEM_5, U'\\', U'|'},
    {VK_OEM_6, U']', U'}'},
    {VK_OEM_7, U'\'', U'"'},
}};

// Indexed by digit: Shift+2 reads index 2 and gives '@'.
constexpr char32_t kShiftedDigits[] = U")!@#$%^&*(";

}  // namespace

char32_t CharOfKey(Word key, ShiftState shift) {
    const bool shifted = shift.Contains(ssShift);
    // Alt is tested before Ctrl, so Ctrl+Alt+A gives 0 rather than 1.
    if (shift.Contains(ssAlt)) return 0;
    if (shift.Contains(ssCtrl)) return key >= 'A' && key <= 'Z' ? static_cast<char32_t>(key - 'A' + 1) : 0;
    if (key >= 'A' && key <= 'Z') return shifted ? key : static_cast<char32_t>(key - 'A' + 'a');
    if (key >= '0' && key <= '9') return shifted ? kShiftedDigits[key - '0'] : key;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char32_t>('0' + key - VK_NUMPAD0);
    switch (key) {
        case VK_SPACE: return U' ';
        case VK_RETURN: return 13;
        case VK_ESCAPE: return 27;
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_MULTIPLY: return U'*';
        case VK_ADD: return U'+';
        case VK_SUBTRACT: return U'-';
        case VK_DECIMAL: return U'.';
        case VK_DIVIDE: return U'/';
        default: break;
    }
    for (const OemKey& oem : kOemKeys)
        if (oem.key == key) return shifted ? oem.shifted : oem.plain;
    return 0;
}

// '*' comes back as Shift+8 and '.' as the period key, not as numeric pad keys, so a round trip
// from VK_MULTIPLY ends at another key.
KeyStroke KeyOfChar(char32_t ch) {
    if (ch >= U'a' && ch <= U'z') return {static_cast<Word>(ch - U'a' + 'A'), {}};
    if (ch >= U'A' && ch <= U'Z') return {static_cast<Word>(ch), {ssShift}};
    if (ch >= U'0' && ch <= U'9') return {static_cast<Word>(ch), {}};
    // Stops at ten so that the literal's terminating zero is not compared; character 0 thus falls
    // through to VK_PACKET.
    for (int d = 0; d < 10; ++d)
        if (kShiftedDigits[d] == ch) return {static_cast<Word>('0' + d), {ssShift}};
    switch (ch) {
        case U' ': return {VK_SPACE, {}};
        case U'\t': return {VK_TAB, {}};
        case U'\r':
        case U'\n': return {VK_RETURN, {}};
        case 8: return {VK_BACK, {}};
        case 27: return {VK_ESCAPE, {}};
        default: break;
    }
    for (const OemKey& oem : kOemKeys) {
        if (oem.plain == ch) return {oem.key, {}};
        if (oem.shifted == ch) return {oem.key, {ssShift}};
    }
    return {VK_PACKET, {}};
}

}  // namespace vcl
