// Translation of Qt key events into the platform's key codes.
#include "vcl/qt/Keys.h"

namespace vcl::qt {

namespace {

// Maps a Qt key and its modifiers to a virtual key code with a shift state. TranslateKey asks the
// keypad table first when Qt flags the key as a keypad one, then the main table, and gives nothing
// if neither lists it. The tables are plain lookups without state, so the order in which they are
// asked decides what a key found in both becomes.
std::optional<Word> KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<Word>(VK_NUMPAD0 + (key - Qt::Key_0));
    switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: return std::nullopt;
    }
}

// The range tests count from the first key of a run, so F5 gives VK_F1 + 4. Keypad keys that
// KeypadKey doesn't list, such as Enter or the arrows, are looked up here too.
std::optional<Word> MainKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<Word>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<Word>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; TranslateKey puts the Shift back.
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        // The symbols of the digit row, shifted.
        case Qt::Key_ParenRight: return '0';
        // Qt names the symbol typed rather than the key pressed, so each symbol is led back to its
        // digit as on a US keyboard: Shift+1 arrives as Exclam and gives '1'.
        case Qt::Key_Exclam: return '1';
        case Qt::Key_At: return '2';
        case Qt::Key_NumberSign: return '3';
        case Qt::Key_Dollar: return '4';
        case Qt::Key_Percent: return '5';
        case Qt::Key_AsciiCircum: return '6';
        case Qt::Key_Ampersand: return '7';
        // Reached without the keypad flag; with it, KeypadKey has already answered VK_MULTIPLY.
        // Plus, Minus, Comma, Period and Slash differ between the tables in the same way.
        case Qt::Key_Asterisk: return '8';
        case Qt::Key_ParenLeft: return '9';
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return VK_OEM_1;
        case Qt::Key_Equal:
        case Qt::Key_Plus: return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return VK_OEM_7;
        default: break;
    }
    // Letters outside A to Z (ç, ã, é, ...) that a national layout has keys for.
    if (key >= Qt::Key_Agrave && key <= Qt::Key_ydiaeresis) return VK_PACKET;
    // F13, for example, is in no range or case and ends here.
    return std::nullopt;
}

}  // namespace

// Other modifiers, such as Meta and the keypad flag, are dropped.
vcl::ShiftState TranslateModifiers(Qt::KeyboardModifiers modifiers) {
    vcl::ShiftState shift;
    if (modifiers & Qt::ShiftModifier) shift.Include(ssShift);
    if (modifiers & Qt::ControlModifier) shift.Include(ssCtrl);
    if (modifiers & Qt::AltModifier) shift.Include(ssAlt);
    return shift;
}

std::optional<vcl::KeyStroke> TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    std::optional<Word> code;
    if (modifiers & Qt::KeypadModifier) code = KeypadKey(qtKey);
    // Must stay after the keypad lookup, or keypad 5 would become '5' instead of VK_NUMPAD0 + 5.
    if (!code) code = MainKey(qtKey);
    if (!code) return std::nullopt;
    vcl::ShiftState shift = TranslateModifiers(modifiers);
    // Backtab implies Shift, whether or not the modifiers carry it.
    if (qtKey == Qt::Key_Backtab) shift.Include(ssShift);
    return vcl::KeyStroke{*code, shift};
}

}  // namespace vcl::qt
