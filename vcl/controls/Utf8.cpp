// UTF-8 decoding and encoding, by code points.
#include "vcl/controls/Utf8.h"

namespace vcl::utf8 {

namespace {

// Bytes of the sequence a lead byte starts; 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx.
    // What is left, continuation bytes (10xxxxxx) and 0xF8 upwards, falls through to 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The code point of a sequence of two to four bytes; nothing when a continuation byte is wrong.
std::optional<char32_t> DecodeSequence(std::string_view bytes) {
    // The shift leaves just the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. E2 82 AC starts as 0x2, becomes 0x82 after the second byte and 0x20AC
    // after the third.
    char32_t ch = static_cast<unsigned char>(bytes[0]) & (0x7F >> bytes.size());
    for (size_t k = 1; k < bytes.size(); ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        ch = (ch << 6) | (next & 0x3F);
    }
    return ch;
}

void Append(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

}  // namespace

std::u32string Decode(std::string_view text, std::optional<char32_t> malformed) {
    std::u32string out;
    // No sequence yields more code points than it has bytes, so the byte count is an upper bound.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = SequenceLength(lead);
        std::optional<char32_t> ch;
        if (length == 1) ch = lead;
        else if (length > 1 && i + length <= text.size()) ch = DecodeSequence(text.substr(i, length));
        if (ch) {
            out.push_back(*ch);
            i += length;
        } else {
            out.push_back(malformed.value_or(lead));
            // Skipping one byte, not the claimed length, lets decoding resume at the next valid
            // lead: in E2 41 only E2 is malformed and 41 still reads as "A".
            ++i;
        }
    }
    return out;
}

std::string Encode(char32_t ch) {
    std::string out;
    Append(out, ch);
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t ch : text) Append(out, ch);
    return out;
}

// Each malformed byte counts as one character, as in Decode.
int Length(std::string_view text) { return static_cast<int>(Decode(text).size()); }

}  // namespace vcl::utf8
