// Calendar dates as the platform carries them: OLE Automation date numbers (days since 30/12/1899,
// time of day as the fraction), with the dd/mm/yyyy text form the workstation uses.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include "wire/Calendar.h"

namespace vcl {

using TDateTime = double;

using DateParts = wire::Date;

bool IsLeapYear(int year);
// Days of the month (1..12) of the year; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// The date at midnight; nothing for a day that does not exist or a year outside 1..9999.
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
// As TryEncodeDate, but an invalid date is an error.
TDateTime EncodeDate(int year, int month, int day);
// The calendar day of a value (its time of day ignored); an error outside years 1..9999.
DateParts DecodeDate(TDateTime value);

// The value with its time of day dropped.
TDateTime DateOf(TDateTime value);
TDateTime FirstDayOfMonth(TDateTime value);
TDateTime LastDayOfMonth(TDateTime value);
// 1 for Sunday up to 7 for Saturday.
int DayOfWeek(TDateTime value);

// Strict "dd/mm/yyyy": exactly that layout, digits only, a real day, year 1..9999.
std::optional<TDateTime> ParseDate(std::string_view text);
// "dd/mm/yyyy" optionally followed by a blank and "hh:nn" or "hh:nn:ss".
std::optional<TDateTime> ParseDateTime(std::string_view text);
// "dd/mm/yyyy".
std::string DateToStr(TDateTime value);
// "dd/mm/yyyy", followed by " hh:nn:ss" when the value has a time of day.
std::string DateTimeToStr(TDateTime value);

// Today at midnight: the workstation's clock, or what the installed hook says (tests fix "today").
TDateTime Date();
// Installs the source of "today"; an empty hook goes back to the clock.
void SetTodayHook(std::function<TDateTime()> hook);

}  // namespace vcl
