// The workstation's regional formats (Brazilian Portuguese) and the number formatting and parsing
// that follow them.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

struct FormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    // Week-day names, Sunday first.
    std::array<std::string, 7> DayNames = {"Domingo", "Segunda", "Terça", "Quarta",
                                           "Quinta",  "Sexta",   "Sábado"};
};

// The one settings object of the workstation.
const FormatSettings& Formats();

// A number under a picture such as "#,##0.00" or "0.00": '0' a digit always shown, '#' a digit
// shown when significant, ',' asks for thousands grouping, '.' marks the decimals; other characters
// are copied. Up to three sections "positive;negative;zero". Rounds half away from zero on the
// decimal value ("0.00" of 1.005 is "1,01"). Output uses the workstation's separators.
std::string FormatFloat(std::string_view format, double value);
// A number as plain text for editing: up to 15 significant digits, decimal comma, no grouping
// ("1234,56", "-5", "0"), never in exponent form, so that ParseFloat reads it back.
std::string FloatToStr(double value);
// Strict reading of a typed number: optional sign, digits with optional well-formed thousands
// groups, optional decimal comma and digits ("1234,56", "1.234,56", "-5"). Blanks around it are
// allowed; nothing else.
std::optional<double> ParseFloat(std::string_view text);

}  // namespace vcl
