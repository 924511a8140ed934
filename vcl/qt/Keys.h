// Qt keys as the platform's key codes: the 16-bit virtual key numbering and the held modifiers.
#pragma once
#include <optional>
#include <Qt>

#include "vcl/controls/Keys.h"

namespace vcl::qt {

// The key code and modifiers of a Qt key; nothing for a key the platform has no code for.
// A shifted symbol is the key that types it ("!" is the 1 key with Shift), a key on the keypad
// is the keypad's own code, and a letter no key of the layout has is VK_PACKET.
std::optional<vcl::KeyStroke> TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers);

vcl::ShiftState TranslateModifiers(Qt::KeyboardModifiers modifiers);

}  // namespace vcl::qt
