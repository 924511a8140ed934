// Calendar dates (proleptic Gregorian, years 1 to 9999) and their OLE Automation day numbers:
// days since 30/12/1899, the form dates travel in between the workstation and the server.
#pragma once

namespace wire {

struct Date {
    int year = 0, month = 0, day = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// Day numbers of 01/01/0001 and 31/12/9999.
constexpr long long first_ole_day = -693593;
constexpr long long last_ole_day = 2958465;

bool is_leap_year(int year);
// Days of the month (1..12) of the year; 0 for a month outside 1..12.
int days_in_month(int year, int month);
// A day that exists, in years 1 to 9999.
bool is_valid_date(const Date& d);

// The day number of a date (valid or not: the arithmetic carries over).
long long ole_day(const Date& d);
// The date of a day number in [first_ole_day, last_ole_day].
Date date_of_ole_day(long long day);

}  // namespace wire
