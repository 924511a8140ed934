// Packet text written piece by piece, with no JSON tree in between.
#include <charconv>
#include <cmath>
#include "wire/Packet.h"

namespace wire {
namespace {

// Bytes of the well-formed UTF-8 sequence at `i`, or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t sequence_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const auto in = [&](std::size_t k, unsigned lo, unsigned hi) { return k < s.size() && byte(k) >= lo && byte(k) <= hi; };
    const unsigned lead = byte(i);
    if (lead >= 0xC2 && lead <= 0xDF) return in(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
        return in(i + 1, lo, hi) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
        return in(i + 1, lo, hi) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run of bytes copied as they are
    const auto flush = [&](std::size_t end) { out.append(s.data() + plain, end - plain); };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t n = sequence_length(s, i)) {
                i += n;
                continue;
            }
            flush(i);
            out += "\xEF\xBF\xBD";
        } else {
            flush(i);
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default: out += "\\u00"; out += hex[c >> 4]; out += hex[c & 15];
            }
        }
        plain = ++i;
    }
    flush(s.size());
    out += '"';
}

void append_json_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    // Whole numbers (dates at midnight, counts) travel without a fraction. Others go in the
    // shortest form that reads back exactly, with an exponent once they are too large for all
    // their digits: readers refuse an integer beyond 64 bits, which the plain shortest form
    // would write for a value such as 3.5e19.
    const bool whole = value == std::trunc(value) && std::fabs(value) < 9007199254740992.0;
    const auto written = whole ? std::to_chars(text, text + sizeof text, static_cast<long long>(value))
                               : std::to_chars(text, text + sizeof text, value, std::chars_format::general);
    out.append(text, written.ptr);
}

PacketWriter::PacketWriter(std::string& out, const Fields& fields) : out_(out) {
    out_ += "{\"fields\":[";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out_ += ',';
        out_ += "{\"name\":";
        append_json_string(out_, fields[i].name);
        out_ += ",\"type\":\"";
        out_ += type_name(fields[i].type);
        out_ += '"';
        if (fields[i].type == FieldType::String) {
            out_ += ",\"size\":";
            out_ += std::to_string(fields[i].size);
        }
        out_ += '}';
    }
    out_ += "],\"rows\":[";
}

void PacketWriter::begin_row() {
    if (!first_row_) out_ += ',';
    first_row_ = false;
    first_value_ = true;
    out_ += '[';
}

void PacketWriter::separate() {
    if (!first_value_) out_ += ',';
    first_value_ = false;
}

void PacketWriter::text(std::string_view value) {
    separate();
    append_json_string(out_, value);
}

void PacketWriter::number(double value) {
    separate();
    append_json_number(out_, value);
}

void PacketWriter::null() {
    separate();
    out_ += "null";
}

void PacketWriter::end_row() { out_ += ']'; }

void PacketWriter::finish() { out_ += "]}"; }

}  // namespace wire
