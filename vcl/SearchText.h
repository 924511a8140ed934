// Text the user types to find a row, compared as people read it: without regard to letter case
// or accents ("gau" finds "Gaúcha"), and digits typed alone against the digits of a formatted
// number ("11222333" finds "11.222.333/0001-81").
#pragma once
#include <string>
#include <string_view>

namespace vcl {

// Lower case, the accents of Latin letters dropped ("Ação" gives "acao").
std::string SearchFolded(std::string_view text);

// Whether what was typed begins the shown text, or occurs in it.
bool SearchStartsWith(std::string_view shown, std::string_view typed);
bool SearchContains(std::string_view shown, std::string_view typed);

}  // namespace vcl
