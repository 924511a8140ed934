// Calendar arithmetic on OLE Automation date numbers and the dd/mm/yyyy text form.
#include "vcl/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "vcl/Exceptions.h"
#include "vcl/Formats.h"

namespace vcl {
namespace {

// Day 0 of the OLE Automation calendar (30/12/1899) counted from 01/01/1970.
constexpr long kOleEpochFromUnix = -25569;
constexpr TDateTime kFirstDay = -693593;   // 01/01/0001
constexpr TDateTime kLastDay = 2958465;    // 31/12/9999

// Days since 01/01/1970 of a proleptic Gregorian date (the usual era-based conversion).
long DaysFromCivil(int year, int month, int day) {
    const long y = year - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

DateParts CivilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::function<TDateTime()>& TodayHook() {
    static std::function<TDateTime()> hook;
    return hook;
}

// Reads exactly `count` digits at `pos`; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "hh:nn" or "hh:nn:ss" as a fraction of a day.
std::optional<double> ParseTime(std::string_view text) {
    const char sep = Formats().TimeSeparator;
    if (text.size() != 5 && text.size() != 8) return std::nullopt;
    if (text[2] != sep || (text.size() == 8 && text[5] != sep)) return std::nullopt;
    const int hours = Digits(text, 0, 2);
    const int minutes = Digits(text, 3, 2);
    const int seconds = text.size() == 8 ? Digits(text, 6, 2) : 0;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    return static_cast<TDateTime>(DaysFromCivil(year, month, day) - kOleEpochFromUnix);
}

TDateTime EncodeDate(int year, int month, int day) {
    if (auto date = TryEncodeDate(year, month, day)) return *date;
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    throw Exception(std::string("'") + text + "' não é uma data válida.");
}

DateParts DecodeDate(TDateTime value) {
    const double day = std::trunc(value);
    if (!(day >= kFirstDay && day <= kLastDay)) throw Exception("Data fora do intervalo válido.");
    return CivilFromDays(static_cast<long>(day) + kOleEpochFromUnix);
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
    return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

std::optional<TDateTime> ParseDate(std::string_view text) {
    const char sep = Formats().DateSeparator;
    if (text.size() != 10 || text[2] != sep || text[5] != sep) return std::nullopt;
    const int day = Digits(text, 0, 2);
    const int month = Digits(text, 3, 2);
    const int year = Digits(text, 6, 4);
    if (day < 0 || month < 0 || year < 0) return std::nullopt;
    return TryEncodeDate(year, month, day);
}

std::optional<TDateTime> ParseDateTime(std::string_view text) {
    if (text.size() <= 10) return ParseDate(text);
    if (text[10] != ' ') return std::nullopt;
    const auto date = ParseDate(text.substr(0, 10));
    const auto time = ParseTime(text.substr(11));
    if (!date || !time) return std::nullopt;
    // Before 30/12/1899 the day number is negative and the time of day counts away from zero.
    return *date < 0 ? *date - *time : *date + *time;
}

std::string DateToStr(TDateTime value) {
    const DateParts d = DecodeDate(value);
    const char sep = Formats().DateSeparator;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", d.day, sep, d.month, sep, d.year);
    return text;
}

std::string DateTimeToStr(TDateTime value) {
    DecodeDate(value);  // range check
    double days = std::trunc(value);
    long seconds = std::lround(std::fabs(value - days) * 86400.0);
    if (seconds >= 86400) {  // rounding reached the next midnight
        days += value < 0 ? -1 : 1;
        seconds = 0;
    }
    std::string text = DateToStr(days);
    if (seconds == 0) return text;
    const char sep = Formats().TimeSeparator;
    char time[16];
    std::snprintf(time, sizeof time, " %02ld%c%02ld%c%02ld", seconds / 3600, sep, seconds / 60 % 60, sep,
                  seconds % 60);
    return text + time;
}

TDateTime Date() {
    if (const auto& hook = TodayHook()) return DateOf(hook());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void SetTodayHook(std::function<TDateTime()> hook) { TodayHook() = std::move(hook); }

}  // namespace vcl
