// Field, parameter and component names compared as both sides compare them: without regard to
// the letter case of ASCII letters, alike whatever the process's locale.
#pragma once
#include <algorithm>
#include <string_view>

namespace wire {

inline bool same_name(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace wire
