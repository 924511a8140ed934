// Counting along the text: a surrogate pair is one character.
#include "vcl/qt/TextPositions.h"

namespace vcl::qt {

int Utf16Position(const QString& text, int characters) {
    int units = 0;
    for (int seen = 0; seen < characters && units < text.size(); ++seen)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

int CharacterPosition(const QString& text, int units) {
    int characters = 0;
    for (int i = 0; i < units && i < text.size(); ++characters)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    return characters;
}

}  // namespace vcl::qt
