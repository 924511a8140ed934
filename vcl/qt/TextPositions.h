// Positions in a text cross between the platform, which counts characters (code points), and Qt,
// which counts UTF-16 units: a character outside the Basic Multilingual Plane (an emoji) is one
// of the first and two of the second.
#pragma once
#include <QString>

namespace vcl::qt {

// The UTF-16 position of the character position `characters` (clamped to the text).
int Utf16Position(const QString& text, int characters);
// The character position of the UTF-16 position `units` (one inside a pair counts as after it).
int CharacterPosition(const QString& text, int units);

}  // namespace vcl::qt
