// Day numbers, date text and text lengths as both sides read and write them.
#include <gtest/gtest.h>
#include "wire/Calendar.h"
#include "wire/DateText.h"
#include "wire/Utf8.h"

namespace {

TEST(Calendar, DayNumbersOfKnownDays) {
    struct Case { wire::Date date; long long day; };
    const Case cases[] = {
        {{1899, 12, 30}, 0}, {{1899, 12, 29}, -1}, {{1900, 1, 1}, 2}, {{1900, 3, 1}, 61},
        {{2000, 2, 29}, 36585}, {{2026, 6, 1}, 46174}, {{1, 1, 1}, wire::first_ole_day},
        {{9999, 12, 31}, wire::last_ole_day},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wire::ole_day(c.date), c.day) << wire::iso_date_text(c.date);
        EXPECT_EQ(wire::date_of_ole_day(c.day), c.date) << c.day;
    }
}

TEST(Calendar, EveryDayOfTheRangeComesBackAsTheNextDayOfTheOneBefore) {
    wire::Date expected{1, 1, 1};
    for (long long day = wire::first_ole_day; day <= wire::last_ole_day; ++day) {
        const wire::Date d = wire::date_of_ole_day(day);
        ASSERT_EQ(d, expected) << day;
        ASSERT_EQ(wire::ole_day(d), day);
        expected.day++;
        if (expected.day > wire::days_in_month(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) expected = {expected.year + 1, 1, 1};
        }
    }
}

TEST(Calendar, ValidDays) {
    EXPECT_TRUE(wire::is_valid_date({2024, 2, 29}));
    EXPECT_TRUE(wire::is_valid_date({2000, 2, 29}));
    for (const wire::Date bad : {wire::Date{1900, 2, 29}, wire::Date{2026, 2, 29}, wire::Date{2026, 4, 31},
                                 wire::Date{2026, 13, 1}, wire::Date{2026, 0, 1}, wire::Date{2026, 1, 0},
                                 wire::Date{0, 1, 1}, wire::Date{10000, 1, 1}})
        EXPECT_FALSE(wire::is_valid_date(bad)) << wire::iso_date_text(bad);
}

TEST(DateText, BothLayoutsReadOnlyWhatTheyWrite) {
    EXPECT_EQ(wire::iso_date_text({2026, 6, 5}), "2026-06-05");
    EXPECT_EQ(wire::dmy_date_text({2026, 6, 5}), "05/06/2026");
    EXPECT_EQ(wire::dmy_date_text({2026, 6, 5}, '-'), "05-06-2026");
    EXPECT_EQ(wire::parse_iso_date("2026-06-05"), (wire::Date{2026, 6, 5}));
    EXPECT_EQ(wire::parse_dmy_date("05/06/2026"), (wire::Date{2026, 6, 5}));
    EXPECT_EQ(wire::parse_dmy_date("05.06.2026", '.'), (wire::Date{2026, 6, 5}));
    for (const char* bad : {"2026-02-30", "2026-6-05", "2026-06-05 ", "2026/06/05", "+026-06-05", "0000-01-01", ""})
        EXPECT_EQ(wire::parse_iso_date(bad), std::nullopt) << bad;
    for (const char* bad : {"30/02/2026", "5/06/2026", "05/06/26", "05-06-2026", "05/06/2O26", "00/01/2026"})
        EXPECT_EQ(wire::parse_dmy_date(bad), std::nullopt) << bad;
}

TEST(Utf8, LengthCountsCharactersNotBytes) {
    EXPECT_EQ(wire::utf8_length(""), 0u);
    EXPECT_EQ(wire::utf8_length("Joao"), 4u);
    EXPECT_EQ(wire::utf8_length("João"), 4u);
    EXPECT_EQ(wire::utf8_length("€ 1"), 3u);
    EXPECT_EQ(wire::utf8_length("\xF0\x9F\x98\x80"), 1u);
}

}  // namespace
