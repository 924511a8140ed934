// Strict date and number reading on untrusted text. A date that parses formats back to the same
// text (a date-time to its canonical form, seconds shown and a midnight time dropped); a number
// that parses is finite, reads back from its edit text, and reads back from its two-decimal
// display within half a cent. Input with a line break: a number picture, then the number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/Check.h"
#include "vcl/DateTime.h"
#include "vcl/Formats.h"

namespace {

void Dates(std::string_view text) {
    if (const auto date = vcl::ParseDate(text)) {
        FUZZ_CHECK(*date == std::trunc(*date), "a date has a time of day");
        FUZZ_CHECK(vcl::DateToStr(*date) == text, "a date does not format back to its text");
    }
    if (const auto value = vcl::ParseDateTime(text)) {
        std::string canonical(text);
        if (canonical.size() == 16) canonical += ":00";
        if (canonical.size() == 19 && canonical.compare(11, 8, "00:00:00") == 0) canonical.resize(10);
        FUZZ_CHECK(vcl::DateTimeToStr(*value) == canonical, "a date-time does not format back to its text");
    }
}

// Equal up to `tolerance` and the last of the 15 significant digits the texts keep.
bool Near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance * (1 + 1e-9) + std::fabs(b) * 1e-14;
}

void Numbers(std::string_view text) {
    const auto number = vcl::ParseFloat(text);
    if (!number) return;
    FUZZ_CHECK(std::isfinite(*number), "a parsed number is not finite");
    const auto edited = vcl::ParseFloat(vcl::FloatToStr(*number));
    FUZZ_CHECK(edited && Near(*edited, *number, 0), "a number does not read back from its edit text");
    const auto shown = vcl::ParseFloat(vcl::FormatFloat("#,##0.00", *number));
    FUZZ_CHECK(shown && Near(*shown, *number, 0.005), "a number does not read back from its display");
}

void Picture(std::string_view input) {
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return;
    if (const auto number = vcl::ParseFloat(input.substr(newline + 1)))
        vcl::FormatFloat(input.substr(0, newline), *number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Dates(text);
    Numbers(text);
    Picture(text);
    return 0;
}
