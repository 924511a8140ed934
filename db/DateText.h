// Dates as the text YYYY-MM-DD, the form both databases exchange them in.
#pragma once
#include <string>
#include "db/Database.h"

namespace db::detail {

// Raises Error for a date that does not exist (month 13, 30 February, year 0).
std::string date_text(const Date& d);

}  // namespace db::detail
