// Number display and typed-number reading in the workstation's formats.
#include "vcl/Formats.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Covers both directions between doubles and number text, with a comma for decimals and dots for
// thousands. FormatFloat follows a picture, FloatToStr gives plain edit text, and ParseFloat
// either reads the whole text or returns nothing.
TEST(Formats, FormatFloatPictures) {
    struct Case { const char* format; double value; const char* text; };
    // Pictures use the dot for decimals and the comma for thousands, the reverse of the output.
    // Semicolons split them into positive, negative and zero sections. -3 takes the second section
    // of "#,##0.00;(#,##0.00)", which brings its own sign, hence "(3,00)".
    const Case cases[] = {
        {"#,##0.00", 1234.56, "1.234,56"},
        {"#,##0.00", -1234.56, "-1.234,56"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 999.999, "1.000,00"},
        {"#,##0.00", 1.005, "1,01"},        // the decimal 1.005, rounded half away from zero
        {"#,##0.00", -0.004, "0,00"},       // no negative zero
        {"#,##0.00", 0.5, "0,50"},
        {"0.00", 1234.5, "1234,50"},
        {"0.00", -5, "-5,00"},
        {"#,##0", 1234567, "1.234.567"},
        {"#.##", 0.5, ",5"},
        {"0.##", 2.1, "2,1"},
        {"000", 7, "007"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
        {"#,##0.00;(#,##0.00)", -3, "(3,00)"},
        {"#,##0.00;-#,##0.00;zero", 0, "zero"},
        {"#,##0.00", 1e15, "1.000.000.000.000.000,00"},
        {"#,##0.00", 1e-20, "0,00"},
        {"#,##0.00", -std::numeric_limits<double>::infinity(), "-INF"},
        {"#,##0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(vcl::FormatFloat(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(Formats, FloatToStrIsPlainEditText) {
    EXPECT_EQ(vcl::FloatToStr(1234.56), "1234,56");
    EXPECT_EQ(vcl::FloatToStr(-5), "-5");
    // The double sum is 0.30000000000000004, so the text has to be rounded to fewer digits than a
    // double can need.
    EXPECT_EQ(vcl::FloatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(vcl::FloatToStr(-0.0), "0");
}

TEST(Formats, ParseFloatIsStrict) {
    struct Case { const char* text; double value; };
    // A dot only groups thousands, so "1.234" is 1234 and not a fraction.
    const Case good[] = {
        {"1234,56", 1234.56}, {"1.234,56", 1234.56}, {"-5", -5}, {"+5", 5}, {"0", 0}, {"1.234", 1234},
        {"1.234.567", 1234567}, {" 12,5 ", 12.5}, {",5", 0.5}, {"-0", 0},
    };
    for (const Case& c : good) EXPECT_EQ(vcl::ParseFloat(c.text), c.value) << c.text;
    // Groups after a dot need exactly three digits, which rules out "1.23" and "1.234.56". A comma
    // may open the number but not end it: ",5" reads, "5," does not.
    for (const char* bad : {"", " ", "abc", "12a", "1,2,3", "1.23", "12.34,5", "1234.567.8", ".123", "1..234",
                            "1.2345", "5,", "--5", "- 5", "1 234", "1e5", "1.234.56", "nan", "inf"})
        EXPECT_FALSE(vcl::ParseFloat(bad).has_value()) << bad;
}

}  // namespace
