// Texts that read back as the values they were made from: a number's edit text at magnitudes
// where a general format would use an exponent, and date-times on both sides of 30/12/1899.
#include <gtest/gtest.h>

#include "vcl/DateTime.h"
#include "vcl/Formats.h"

TEST(NumberEditText, PlainDigitsAtAnyMagnitude) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e15, "1000000000000000"},
        {4.0003e21, "4000300000000000000000"},
        {1e-5, "0,00001"},
        {-2.5e-7, "-0,00000025"},
        {123456789012345678.0, "123456789012346000"},  // 15 significant digits kept
        {0.1 + 0.2, "0,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vcl::FloatToStr(c.value), c.text);
        const auto back = vcl::ParseFloat(vcl::FloatToStr(c.value));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(*back, c.value, std::abs(c.value) * 1e-14);
    }
}

TEST(NumberEditText, SmallestDoubleKeepsItsDigits) {
    const double tiny = 4.9406564584124654e-324;
    const auto back = vcl::ParseFloat(vcl::FloatToStr(tiny));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, tiny);
}

TEST(DateTimeText, TimeOfDayOnEitherSideOfDayZero) {
    for (const char* text : {"29/02/1084 23:45:00", "29/12/1899 06:00:00", "30/12/1899 06:00:00",
                             "01/01/0001 12:00:01", "31/12/9999 23:59:59"}) {
        SCOPED_TRACE(text);
        const auto value = vcl::ParseDateTime(text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(vcl::DateTimeToStr(*value), text);
        EXPECT_EQ(vcl::DateToStr(*value), std::string(text, 10));
    }
}
