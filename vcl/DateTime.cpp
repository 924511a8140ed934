// Calendar arithmetic on OLE Automation date numbers and the dd/mm/yyyy text form.
#include "vcl/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "vcl/Exceptions.h"
#include "vcl/Formats.h"
#include "wire/DateText.h"

namespace vcl {
namespace {

std::function<TDateTime()>& TodayHook() {
    static std::function<TDateTime()> hook;
    return hook;
}

// "hh:nn" or "hh:nn:ss" as a fraction of a day.
std::optional<double> ParseTime(std::string_view text) {
    const char sep = Formats().TimeSeparator;
    // The length alone tells whether seconds are present, and checking it first makes the fixed
    // positions below valid to read.
    if (text.size() != 5 && text.size() != 8) return std::nullopt;
    if (text[2] != sep || (text.size() == 8 && text[5] != sep)) return std::nullopt;
    const int hours = wire::fixed_digits(text, 0, 2);
    const int minutes = wire::fixed_digits(text, 3, 2);
    const int seconds = text.size() == 8 ? wire::fixed_digits(text, 6, 2) : 0;
    // The lower bounds also turn away a negative result from fixed_digits.
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    // For "06:30" this is 23400 / 86400, about 0.2708.
    return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

}  // namespace

bool IsLeapYear(int year) { return wire::is_leap_year(year); }

int DaysInMonth(int year, int month) { return wire::days_in_month(year, month); }

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
    const wire::Date date{year, month, day};
    if (!wire::is_valid_date(date)) return std::nullopt;
    return static_cast<TDateTime>(wire::ole_day(date));
}

TDateTime EncodeDate(int year, int month, int day) {
    if (auto date = TryEncodeDate(year, month, day)) return *date;
    // Three ints of up to 11 characters, two slashes and the terminator need 36 bytes, so even
    // absurd arguments fit in the message.
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    throw Exception(std::string("'") + text + "' não é uma data válida.");
}

DateParts DecodeDate(TDateTime value) {
    const double day = std::trunc(value);
    // Written as a negated range so that NaN, which fails every comparison, is refused too, before
    // the conversion to an integer.
    if (!(day >= static_cast<double>(wire::first_ole_day) && day <= static_cast<double>(wire::last_ole_day)))
        throw Exception("Data fora do intervalo válido.");
    return wire::date_of_ole_day(static_cast<long long>(day));
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime FirstDayOfMonth(TDateTime value) {
    const DateParts d = DecodeDate(value);
    return EncodeDate(d.year, d.month, 1);
}

TDateTime LastDayOfMonth(TDateTime value) {
    const DateParts d = DecodeDate(value);
    return EncodeDate(d.year, d.month, DaysInMonth(d.year, d.month));
}

int DayOfWeek(TDateTime value) {
    DecodeDate(value);  // range check
    // 30/12/1899 was a Saturday.
    const long days = static_cast<long>(std::trunc(value));
    // The remainder takes the sign of the day number, so 7 is added to keep it from going
    // negative; 6 places day 0 on Saturday. Day 0 gives 13 % 7 + 1 = 7, day 1 gives 14 % 7 + 1 =
    // 1, and day -1 gives 12 % 7 + 1 = 6, a Friday.
    return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

std::optional<TDateTime> ParseDate(std::string_view text) {
    const auto date = wire::parse_dmy_date(text, Formats().DateSeparator);
    if (!date) return std::nullopt;
    return static_cast<TDateTime>(wire::ole_day(*date));
}

std::optional<TDateTime> ParseDateTime(std::string_view text) {
    // Ten characters are the full date, so anything up to that length has no time part and
    // ParseDate decides on it.
    if (text.size() <= 10) return ParseDate(text);
    if (text[10] != ' ') return std::nullopt;
    const auto date = ParseDate(text.substr(0, 10));
    const auto time = ParseTime(text.substr(11));
    if (!date || !time) return std::nullopt;
    // Before 30/12/1899 the day number is negative and the time of day counts away from zero.
    return *date < 0 ? *date - *time : *date + *time;
}

std::string DateToStr(TDateTime value) {
    return wire::dmy_date_text(DecodeDate(value), Formats().DateSeparator);
}

std::string DateTimeToStr(TDateTime value) {
    DecodeDate(value);  // range check
    double days = std::trunc(value);
    // The absolute value undoes that sign rule: -1.75 leaves -0.75 after truncation, which becomes
    // 64800 seconds, or 18:00:00.
    long seconds = std::lround(std::fabs(value - days) * 86400.0);
    if (seconds >= 86400) {  // rounding reached the next midnight
        days += value < 0 ? -1 : 1;
        seconds = 0;
    }
    std::string text = DateToStr(days);
    // A value within half a second after midnight rounds to zero and prints as a date alone.
    if (seconds == 0) return text;
    const char sep = Formats().TimeSeparator;
    char time[16];
    // 23405 seconds split into 6 hours, 390 % 60 = 30 minutes and 5 seconds.
    std::snprintf(time, sizeof time, " %02ld%c%02ld%c%02ld", seconds / 3600, sep, seconds / 60 % 60, sep,
                  seconds % 60);
    return text + time;
}

TDateTime Date() {
    // The hook may return a time of day as well; it is dropped here so that today is at midnight
    // either way.
    if (const auto& hook = TodayHook()) return DateOf(hook());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, while EncodeDate expects the
    // calendar numbers.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void SetTodayHook(std::function<TDateTime()> hook) { TodayHook() = std::move(hook); }

}  // namespace vcl
