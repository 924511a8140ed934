// Text lengths in characters, as field sizes count them on both sides.
#pragma once
#include <cstddef>
#include <string_view>

namespace wire {

// The characters (UTF-8 code points) of a text: every byte that does not continue a sequence.
std::size_t utf8_length(std::string_view text);

}  // namespace wire
