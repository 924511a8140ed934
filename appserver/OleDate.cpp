// Day numbers and dd/mm/yyyy text limited to the years a forecast may have.
#include "appserver/OleDate.h"
#include <cmath>
#include "wire/DateText.h"

namespace appserver {

bool is_forecast_date(const db::Date& d) {
    return d.year >= first_year && d.year <= last_year && wire::is_valid_date(d);
}

std::optional<db::Date> date_from_ole(double ole) {
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it.
    if (!std::isfinite(ole)) return std::nullopt;
    const double day = std::floor(ole);
    // Compared as doubles, so the cast below only sees a day in range. Day 0 is 30/12/1899, which
    // makes the lower bound 2: 1.9 floors to 1 and is refused, 2.75 gives 01/01/1900.
    if (day < static_cast<double>(ole_from_date({first_year, 1, 1})) ||
        day > static_cast<double>(ole_from_date({last_year, 12, 31})))
        return std::nullopt;
    return wire::date_of_ole_day(static_cast<long long>(day));
}

long long ole_from_date(const db::Date& d) { return wire::ole_day(d); }

std::optional<db::Date> date_from_text(const std::string& text) {
    const auto d = wire::parse_dmy_date(text);
    if (!d || !is_forecast_date(*d)) return std::nullopt;
    return d;
}

}  // namespace appserver
