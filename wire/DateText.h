// Dates as text: YYYY-MM-DD, as both databases exchange them, and dd/mm/yyyy, as the workstation
// shows them and sends them for a typed date. Readers are strict: exactly the layout, digits
// only, a day that exists.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include "wire/Calendar.h"

namespace wire {

std::string iso_date_text(const Date& d);
std::optional<Date> parse_iso_date(std::string_view text);

// `separator` is the workstation's date separator.
std::string dmy_date_text(const Date& d, char separator = '/');
std::optional<Date> parse_dmy_date(std::string_view text, char separator = '/');

// The number that exactly `count` digits at `pos` make; -1 when any is not a digit. The text
// must hold them.
int fixed_digits(std::string_view text, std::size_t pos, std::size_t count);

}  // namespace wire
