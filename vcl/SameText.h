// Names and keys compared without regard to the letter case of ASCII letters, alike whatever
// the process's locale (component and field names, parameter names, message keys).
#pragma once
#include <algorithm>
#include <string_view>

namespace vcl {

inline bool SameText(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace vcl
