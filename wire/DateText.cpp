// Fixed-layout date text both ways.
#include "wire/DateText.h"
#include <cstdio>

namespace wire {
namespace {

std::optional<Date> checked(const Date& d) {
    if (!is_valid_date(d)) return std::nullopt;
    return d;
}

}  // namespace

// Builds the value digit by digit, "07" giving 0 * 10 + 7. The -1 cannot be mistaken for a number
// read, as a sign is not accepted.
int fixed_digits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Writes `value` as `count` digits from `pos` on; `value` has no more digits than that.
void put_digits(std::string& text, std::size_t pos, int value, std::size_t count) {
    for (std::size_t i = pos + count; i > pos; value /= 10) text[--i] = static_cast<char>('0' + value % 10);
}

std::string iso_date_text(const Date& d) {
    // Digit by digit for any date of four-digit years: every statement that binds a date writes
    // one, and formatting it with snprintf cost more than the rest of the binding.
    if (d.year >= 0 && d.year <= 9999 && d.month >= 0 && d.month <= 99 && d.day >= 0 && d.day <= 99) {
        std::string text = "0000-00-00";
        put_digits(text, 0, d.year, 4);
        put_digits(text, 5, d.month, 2);
        put_digits(text, 8, d.day, 2);
        return text;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<Date> parse_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // The length test above guarantees the positions. A part with a non-digit becomes -1 and fails
    // the range test, as "2024-0x-10" does with month -1; "2023-02-29" fails for its day.
    return checked({fixed_digits(text, 0, 4), fixed_digits(text, 5, 2), fixed_digits(text, 8, 2)});
}

std::string dmy_date_text(const Date& d, char separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", d.day, separator, d.month, separator, d.year);
    return text;
}

std::optional<Date> parse_dmy_date(std::string_view text, char separator) {
    if (text.size() != 10 || text[2] != separator || text[5] != separator) return std::nullopt;
    // Picks the year from position 6, the month from 3 and the day from 0, to fill Date in its own
    // order.
    return checked({fixed_digits(text, 6, 4), fixed_digits(text, 3, 2), fixed_digits(text, 0, 2)});
}

}  // namespace wire
