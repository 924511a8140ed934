// Dates as they travel: OLE Automation day numbers (days since 30/12/1899) and the workstation's
// dd/mm/yyyy text, both turned into checked calendar dates before they reach the database.
#pragma once
#include <optional>
#include <string>
#include "db/Database.h"

namespace appserver {

// Years a forecast date may have; anything outside is refused as a malformed argument.
constexpr int first_year = 1900;
constexpr int last_year = 9999;

// A day that exists, in the years a forecast may have.
bool is_forecast_date(const db::Date& d);

// The day of an OLE date number; a time of day is dropped. Empty for a non-finite number or a
// day outside [first_year, last_year].
std::optional<db::Date> date_from_ole(double ole);
long long ole_from_date(const db::Date& d);

// Strictly "dd/mm/yyyy": two digits, slash, two digits, slash, four digits, a real calendar day.
std::optional<db::Date> date_from_text(const std::string& text);

}  // namespace appserver
