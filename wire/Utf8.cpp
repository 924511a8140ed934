/*
 * Counts bytes outside 10xxxxxx, without checking that sequences are well formed.
 */
#include "wire/Utf8.h"

namespace wire {

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace wire
