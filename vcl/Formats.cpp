// Number formatting and parsing in the workstation's formats.
#include "vcl/Formats.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vcl {
namespace {

// Turns doubles into text and text into doubles. Formatting runs in three steps: a picture section
// is read into literals and digit counts, the value is expanded into rounded decimal digit
// strings, and the layout pads, trims and groups those strings. The digit strings hold the
// magnitude, so the callers decide on the sign themselves. Parsing validates the text while
// building a plain copy of it for from_chars. Both directions take their separators from the same
// settings object.
bool IsPlaceholder(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

// One section of a picture: literal text around a number layout.
struct Picture {
    std::string prefix;
    std::string suffix;
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

Picture ReadPicture(std::string_view section) {
    Picture p;
    const std::size_t first = section.find_first_of("0#.,");
    // A section without placeholders, such as "-" for zero, is all prefix; its minIntDigits stays
    // 0, so Layout drops the lone zero and the literal stands by itself.
    if (first == std::string_view::npos) {
        p.prefix = section;
        return p;
    }
    // The layout is the first unbroken run of placeholders. Later ones are plain text: "0.00 (0)"
    // has the suffix " (0)".
    std::size_t last = first;
    while (last < section.size() && IsPlaceholder(section[last])) ++last;
    p.prefix = section.substr(0, first);
    p.suffix = section.substr(last);
    bool decimals = false;
    for (char c : section.substr(first, last - first)) {
        if (c == '.') decimals = true;
        else if (c == ',') p.grouping = true;
        else if (!decimals) p.minIntDigits += c == '0';
        else {
            ++p.maxDecimals;
            // The last '0' sets the minimum, so "0.0#" gives 1 to 2 decimals and "0.#0" exactly 2.
            if (c == '0') p.minDecimals = p.maxDecimals;
        }
    }
    return p;
}

// |value| in decimal, rounded half away from zero to `decimals` places, working on its 15
// significant digits so that 1.005 counts as the decimal 1.005 it was typed as.
struct Decimal {
    std::string intPart;
    std::string fracPart;
    bool IsZero() const {
        return intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
    }
};

Decimal DecimalDigits(double value, int decimals) {
    char buffer[32];
    // One digit before the point and 14 after it make the 15 significant digits; 1.005 becomes
    // "1.00500000000000e+00".
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    for (const char* c = buffer; *c && *c != 'e'; ++c)
        if (*c != '.') digits += *c;
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    Decimal d{std::string(1, '0'), {}};
    if (exponent >= 0) {
        // A large number needs zeros up to its units: exponent 20 asks for 21 integer digits, so 6
        // zeros follow the 15.
        if (static_cast<int>(digits.size()) < exponent + 1) digits.append(exponent + 1 - digits.size(), '0');
        d.intPart = digits.substr(0, exponent + 1);
        d.fracPart = digits.substr(exponent + 1);
    } else {
        // 0.05 has exponent -2, so one zero goes before its digits.
        d.fracPart = std::string(-exponent - 1, '0') + digits;
    }
    // Must be decided before the resize cuts off the digit it looks at. The resize also pads,
    // leaving exactly `decimals` places for the split at the end.
    const bool roundUp = static_cast<int>(d.fracPart.size()) > decimals && d.fracPart[decimals] >= '5';
    d.fracPart.resize(decimals, '0');
    if (!roundUp) return d;
    std::string all = d.intPart + d.fracPart;
    // The carry runs through the nines: 9.995 to 2 places gives "999", then "000", then "1000",
    // split into "10" and "00".
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[i] == '9') all[i--] = '0';
    if (i < 0) all.insert(all.begin(), '1');
    else ++all[i];
    d.intPart = all.substr(0, all.size() - decimals);
    d.fracPart = all.substr(all.size() - decimals);
    return d;
}

std::string Layout(const Picture& p, Decimal number) {
    std::string& intPart = number.intPart;
    std::string& fracPart = number.fracPart;
    const FormatSettings& f = Formats();
    // Zeros come back only through minIntDigits: 0.5 is ",50" under "#.00" and "0,50" under
    // "0.00".
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    if (static_cast<int>(intPart.size()) < p.minIntDigits) intPart.insert(0, p.minIntDigits - intPart.size(), '0');
    // Works from the right so that earlier positions stay valid; i > 0 keeps a separator from
    // leading the number.
    if (p.grouping)
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(i, 1, f.ThousandSeparator);
    while (static_cast<int>(fracPart.size()) > p.minDecimals && fracPart.back() == '0') fracPart.pop_back();
    std::string text = p.prefix + intPart;
    // The separator goes with the decimals: 5 under "0.##" has none left after trimming and gives
    // "5".
    if (!fracPart.empty()) text += f.DecimalSeparator + fracPart;
    return text + p.suffix;
}

std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t semicolon; (semicolon = format.find(';', start)) != std::string_view::npos;
         start = semicolon + 1)
        sections.push_back(format.substr(start, semicolon - start));
    // Runs even for an empty format, so the result has at least one element and sections[0]
    // exists.
    sections.push_back(format.substr(start));
    return sections;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const FormatSettings& Formats() {
    static const FormatSettings settings;
    return settings;
}

std::string FormatFloat(std::string_view format, double value) {
    // Must come first: DecimalDigits looks for the exponent mark, which infinities and NaN do not
    // print.
    if (!std::isfinite(value)) return FloatToStr(value);
    const std::vector<std::string_view> sections = Sections(format);
    Picture picture = ReadPicture(sections[0]);
    Decimal number = DecimalDigits(value, picture.maxDecimals);
    // Judged after rounding, so -0.001 under "0.00" counts as zero and shows no minus.
    const bool zero = number.IsZero();
    bool sign = value < 0 && !zero;
    // Stays null when the matching section is absent or empty; the first section then serves, with
    // its minus: "0.00;;-" of -5 gives "-5,00".
    const std::string_view* chosen = nullptr;
    if (zero && sections.size() >= 3 && !sections[2].empty()) chosen = &sections[2];
    else if (sign && sections.size() >= 2 && !sections[1].empty()) chosen = &sections[1];
    if (chosen) {  // the section's own literals stand for the sign
        picture = ReadPicture(*chosen);
        // Rounded again from the value, as the chosen section may have another number of decimals.
        number = DecimalDigits(value, picture.maxDecimals);
        sign = false;
    }
    std::string text = Layout(picture, std::move(number));
    // The minus goes before the prefix: -5 under "R$ 0.00" is "-R$ 5,00".
    if (sign) text.insert(text.begin(), '-');
    return text;
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // Plain digits at any magnitude, never an exponent, so that the edit text reads back with
    // ParseFloat. 340 places hold the 15 digits of the smallest double.
    Picture plain;
    // Keeps the "0" of zero and of "0,5"; minDecimals stays 0, so Layout trims the padding.
    plain.minIntDigits = 1;
    const Decimal number = DecimalDigits(value, 340);
    const bool negative = value < 0 && !number.IsZero();
    const std::string digits = Layout(plain, number);
    return negative ? "-" + digits : digits;
}

std::optional<double> ParseFloat(std::string_view text) {
    const FormatSettings& f = Formats();
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return std::nullopt;
    text = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);

    std::string plain;  // the number as from_chars reads it
    std::size_t i = 0;
    if (text[i] == '-' || text[i] == '+') {
        // from_chars takes a minus but no plus, so a plus is accepted and dropped.
        if (text[i] == '-') plain += '-';
        ++i;
    }
    int groupDigits = 0;  // digits since the last thousands separator
    bool grouped = false;
    bool anyDigit = false;
    for (; i < text.size() && (IsDigit(text[i]) || text[i] == f.ThousandSeparator); ++i) {
        if (text[i] == f.ThousandSeparator) {
            // The first group has 1 to 3 digits, later ones exactly 3: "1.234.567" passes,
            // "1234.567" and "1.23.456" do not.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            plain += text[i];
            ++groupDigits;
            anyDigit = true;
        }
    }
    // Checks the last group, which no separator closes; "1.5" is refused rather than read as 15.
    if (grouped && groupDigits != 3) return std::nullopt;
    if (i < text.size() && text[i] == f.DecimalSeparator) {
        plain += '.';
        const std::size_t decimalsStart = ++i;
        while (i < text.size() && IsDigit(text[i])) plain += text[i++];
        // "5," is refused, while ",5" passes with no integer digits.
        if (i == decimalsStart) return std::nullopt;
        anyDigit = true;
    }
    if (i != text.size() || !anyDigit) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A number beyond the range of double comes back as an error here and is refused, not rounded
    // to infinity.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value == 0 ? 0.0 : value;  // no negative zero from "-0"

}

}  // namespace vcl
