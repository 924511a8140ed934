// Names and keys compared without regard to the letter case of ASCII letters, alike whatever
// the process's locale (component and field names, parameter names, message keys).
#pragma once
#include <string_view>
#include "wire/Names.h"

namespace vcl {

inline bool SameText(std::string_view a, std::string_view b) { return wire::same_name(a, b); }

}  // namespace vcl
