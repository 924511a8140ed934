// Keyboard input as controls receive it: 16-bit virtual key codes numbered as the desktop
// platform numbers them, the set of modifiers held, and the character a key types.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace vcl {

using Word = std::uint16_t;

// Modifier keys and mouse buttons held while a key or click happens.
enum ShiftFlag : std::uint8_t {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
};

class ShiftState {
public:
    constexpr ShiftState() = default;
    constexpr ShiftState(std::initializer_list<ShiftFlag> flags) {
        for (ShiftFlag f : flags) bits_ |= f;
    }
    constexpr bool Contains(ShiftFlag flag) const { return (bits_ & flag) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr ShiftState& Include(ShiftFlag flag) { bits_ |= flag; return *this; }
    constexpr ShiftState& Exclude(ShiftFlag flag) { bits_ &= static_cast<std::uint8_t>(~flag); return *this; }
    friend constexpr bool operator==(ShiftState, ShiftState) = default;

private:
    std::uint8_t bits_ = 0;
};

// Key codes. Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').
constexpr Word VK_BACK = 8;
constexpr Word VK_TAB = 9;
constexpr Word VK_RETURN = 13;
constexpr Word VK_SHIFT = 16;
constexpr Word VK_CONTROL = 17;
constexpr Word VK_MENU = 18;  // Alt
constexpr Word VK_ESCAPE = 27;
constexpr Word VK_SPACE = 32;
constexpr Word VK_PRIOR = 33;  // Page Up
constexpr Word VK_NEXT = 34;   // Page Down
constexpr Word VK_END = 35;
constexpr Word VK_HOME = 36;
constexpr Word VK_LEFT = 37;
constexpr Word VK_UP = 38;
constexpr Word VK_RIGHT = 39;
constexpr Word VK_DOWN = 40;
constexpr Word VK_INSERT = 45;
constexpr Word VK_DELETE = 46;
constexpr Word VK_NUMPAD0 = 96;
constexpr Word VK_NUMPAD9 = 105;
constexpr Word VK_MULTIPLY = 106;
constexpr Word VK_ADD = 107;
constexpr Word VK_SUBTRACT = 109;
constexpr Word VK_DECIMAL = 110;
constexpr Word VK_DIVIDE = 111;
constexpr Word VK_F1 = 112;
constexpr Word VK_F2 = 113;
constexpr Word VK_F3 = 114;
constexpr Word VK_F4 = 115;
constexpr Word VK_F5 = 116;
constexpr Word VK_F6 = 117;
constexpr Word VK_F7 = 118;
constexpr Word VK_F8 = 119;
constexpr Word VK_F9 = 120;
constexpr Word VK_F10 = 121;
constexpr Word VK_F11 = 122;
constexpr Word VK_F12 = 123;
constexpr Word VK_OEM_1 = 186;       // ; :
constexpr Word VK_OEM_PLUS = 187;    // = +
constexpr Word VK_OEM_COMMA = 188;   // , <
constexpr Word VK_OEM_MINUS = 189;   // - _
constexpr Word VK_OEM_PERIOD = 190;  // . >
constexpr Word VK_OEM_2 = 191;       // / ?
constexpr Word VK_OEM_3 = 192;       // ` ~
constexpr Word VK_OEM_4 = 219;       // [ {
constexpr Word VK_OEM_5 = 220;       // \ |
constexpr Word VK_OEM_6 = 221;       // ] }
constexpr Word VK_OEM_7 = 222;       // ' "
// A character typed that no key of the layout produces (an accented letter, say).
constexpr Word VK_PACKET = 231;

// The character a key types with these modifiers on a US layout, or 0 for a key that types
// nothing (arrows, function keys, Alt combinations). Ctrl+letter types the control character
// (Ctrl+A = 1). Enter types 13, Esc 27, Backspace 8, Tab 9.
char32_t CharOfKey(Word key, ShiftState shift);

// The key and modifiers that type a character; VK_PACKET without modifiers for characters no
// key types.
struct KeyStroke {
    Word key = 0;
    ShiftState shift;
};
KeyStroke KeyOfChar(char32_t ch);

}  // namespace vcl
