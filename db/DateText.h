// Dates as the text YYYY-MM-DD, the form both databases exchange them in.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include "db/Database.h"

namespace db::detail {

bool valid_date(const Date& d);
// Raises Error for a date that does not exist (month 13, 30 February, year 0).
std::string date_text(const Date& d);
// The date, or nothing when the text is not exactly a valid YYYY-MM-DD.
std::optional<Date> parse_date_text(std::string_view text);

}  // namespace db::detail
