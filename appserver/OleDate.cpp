// Calendar arithmetic for OLE day numbers and strict parsing of dd/mm/yyyy text.
#include "appserver/OleDate.h"
#include <cmath>

namespace appserver {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), and back.
long long days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

db::Date civil_from_days(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

const long long ole_epoch = days_from_civil(1899, 12, 30);

int days_in_month(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

bool is_valid_date(const db::Date& d) {
    return d.year >= first_year && d.year <= last_year && d.month >= 1 && d.month <= 12 &&
           d.day >= 1 && d.day <= days_in_month(d.year, d.month);
}

std::optional<db::Date> date_from_ole(double ole) {
    if (!std::isfinite(ole)) return std::nullopt;
    const double lowest = static_cast<double>(ole_from_date({first_year, 1, 1}));
    const double highest = static_cast<double>(ole_from_date({last_year, 12, 31}));
    const double day = std::floor(ole);
    if (day < lowest || day > highest) return std::nullopt;
    return civil_from_days(static_cast<long long>(day) + ole_epoch);
}

long long ole_from_date(const db::Date& d) {
    return days_from_civil(d.year, d.month, d.day) - ole_epoch;
}

std::optional<db::Date> date_from_text(const std::string& text) {
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t len) -> int {
        int n = 0;
        for (std::size_t i = from; i < from + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const db::Date d{number(6, 4), number(3, 2), number(0, 2)};
    if (d.year < 0 || d.month < 0 || d.day < 0 || !is_valid_date(d)) return std::nullopt;
    return d;
}

}  // namespace appserver
