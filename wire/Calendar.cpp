// Day counting by the era-based civil conversion (eras of 400 years, 146 097 days each).
#include "wire/Calendar.h"

namespace wire {
namespace {

// Days from 01/01/1970.
long long days_from_civil(int year, int month, int day) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the year's end.
    const long long y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so the shift by 399 makes it round down: y = -1 gives era -1
    // and year_of_era 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long year_of_era = y - era * 400;
    // Months run from March as 0; April gives (153 * 1 + 2) / 5 = 31, the days before it.
    const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

Date civil_from_days(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long day_of_era = days - era * 146097;
    // Takes out the leap days before dividing: day 1460, the last of the first four years, gives
    // 1459 / 365 = 3, where 1460 / 365 would give 4.
    const long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long mp = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// 30/12/1899 counted from 01/01/1970.
constexpr long long ole_epoch = -25569;

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the lookup, which a month outside 1..12 would overrun. is_valid_date relies
    // on the 0: no day passes in such a month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool is_valid_date(const Date& d) {
    return d.year >= 1 && d.year <= 9999 && d.day >= 1 && d.day <= days_in_month(d.year, d.month);
}

long long ole_day(const Date& d) { return days_from_civil(d.year, d.month, d.day) - ole_epoch; }

Date date_of_ole_day(long long day) { return civil_from_days(day + ole_epoch); }

}  // namespace wire
