// Text routines of the screens: emptiness of a typed or masked text, zero padding of codes, and
// the display mask of an inscription number.
#pragma once
#include <string>

#include "vcl/SameText.h"

namespace services {

// Whether two texts are equal ignoring the letter case of ASCII letters (keys, names).
using vcl::SameText;

// True for an empty text, one of blanks only, or a masked text nothing was typed into: only
// blanks, the blank characters "_" and the literals of the suite's masks ("/.-:,()"), e.g.
// "  /  /    " or "__/__/____".
bool EmptyString(const std::string& text);

// The text without surrounding blanks, left-padded with zeros to `width` ("1" gives "01").
// An empty text stays empty; a longer one is kept whole.
std::string Ajusta(const std::string& text, int width);

// The edit mask of an inscription number for a person type: "F" the CPF mask, "J" the CNPJ
// mask, anything else none (the raw text is shown).
std::string PictPess(const std::string& personType);

// The stored inscription number shown under the mask of its person type, as a masked edit shows
// it ("12345678909" of type "F" is "123.456.789-09").
std::string InscricaoMascarada(const std::string& inscription, const std::string& personType);

}  // namespace services
