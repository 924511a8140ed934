// UTF-8 helpers for controls that count and edit text by characters.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::utf8 {

// A malformed byte reads as `malformed` when given, else as the character of its own value.
std::u32string Decode(std::string_view text, std::optional<char32_t> malformed = std::nullopt);
std::string Encode(std::u32string_view text);
std::string Encode(char32_t ch);
int Length(std::string_view text);

}  // namespace vcl::utf8
