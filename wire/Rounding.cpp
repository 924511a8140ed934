// Decimal rounding through the shortest decimal form of a double.
#include "wire/Rounding.h"
#include <charconv>
#include <cmath>
#include <string>

namespace wire {

double round_decimal(double value, int decimals) {
    if (!std::isfinite(value) || decimals < 0) return value;
    char buf[400];  // the fixed form of the largest double, 309 digits, and of the smallest, 327
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const std::string text(buf, written.ptr);
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 <= static_cast<std::size_t>(decimals))
        return value;

    // Digits kept (integer part and `decimals` places, without the point), then round up their
    // magnitude when the first dropped digit is 5 or more.
    std::string digits = text.substr(0, point) + text.substr(point + 1, decimals);
    if (text[point + 1 + decimals] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) digits.insert(0, 1, '1');
        else ++digits[i];
    }
    if (decimals > 0) digits.insert(digits.size() - decimals, 1, '.');
    double rounded = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    if (rounded == 0) return 0.0;
    return std::signbit(value) ? -rounded : rounded;
}

}  // namespace wire
