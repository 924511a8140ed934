// Dates as OLE Automation numbers and their dd/mm/yyyy text.
#include "vcl/DateTime.h"

#include <gtest/gtest.h>

#include "vcl/Exceptions.h"

namespace {

using vcl::TDateTime;

// Pins the date numbers: the whole part counts days from 30/12/1899 and the fraction is the time
// of day. The first test ties EncodeDate to literal day numbers, and the later tests build their
// expected values with EncodeDate, so they rest on it. From there the tests cover month
// arithmetic, week days, strict parsing and formatting. The last one installs a process-wide hook
// for today's date and clears it again.
TEST(DateTime, EncodesOleAutomationNumbers) {
    struct Case { int y, m, d; TDateTime ole; };
    // 28/02/1900 is 60 and 01/03/1900 is 61, so the count has no 29/02/1900. The last two rows are
    // the ends of the range, 01/01/0001 and 31/12/9999.
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 2, 28, 60}, {1900, 3, 1, 61},
        {2025, 1, 1, 45658}, {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vcl::EncodeDate(c.y, c.m, c.d), c.ole) << c.d << "/" << c.m << "/" << c.y;
        // The time of day is not a day; before the epoch it counts away from zero.
        const vcl::DateParts back = vcl::DecodeDate(c.ole >= 0 ? c.ole + 0.75 : c.ole - 0.75);
        // For 01/01/0001 the decoded value is -693593.75. The fraction has to be cut toward zero,
        // since rounding down would give day -693594, before the first date.
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
    }
    EXPECT_THROW(vcl::EncodeDate(2026, 2, 29), vcl::Exception);
    // One day past 31/12/9999, which is 2958465.
    EXPECT_THROW(vcl::DecodeDate(2958466), vcl::Exception);
}

TEST(DateTime, MonthsAndWeekDays) {
    EXPECT_EQ(vcl::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(vcl::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(vcl::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(vcl::DaysInMonth(2026, 4), 30);
    // Noon, so the two month functions also have to drop the time.
    const TDateTime mid = vcl::EncodeDate(2024, 2, 14) + 0.5;
    EXPECT_EQ(vcl::FirstDayOfMonth(mid), vcl::EncodeDate(2024, 2, 1));
    EXPECT_EQ(vcl::LastDayOfMonth(mid), vcl::EncodeDate(2024, 2, 29));
    EXPECT_EQ(vcl::LastDayOfMonth(vcl::EncodeDate(2025, 12, 3)), vcl::EncodeDate(2025, 12, 31));
    EXPECT_EQ(vcl::DayOfWeek(vcl::EncodeDate(1899, 12, 30)), 7);  // Saturday
    EXPECT_EQ(vcl::DayOfWeek(vcl::EncodeDate(2026, 3, 1)), 1);    // Sunday
    // Day -1 in C++ leaves a negative remainder by 7, so a plain % would miss Friday here.
    EXPECT_EQ(vcl::DayOfWeek(vcl::EncodeDate(1899, 12, 29)), 6);  // before the epoch: Friday
}

TEST(DateTime, ParsesOnlyRealDatesInTheExactLayout) {
    EXPECT_EQ(vcl::ParseDate("15/03/2026"), vcl::EncodeDate(2026, 3, 15));
    EXPECT_EQ(vcl::ParseDate("29/02/2024"), vcl::EncodeDate(2024, 2, 29));
    EXPECT_EQ(vcl::ParseDate("01/01/0001"), vcl::EncodeDate(1, 1, 1));
    for (const char* bad : {"31/02/2026", "29/02/2026", "00/01/2026", "01/00/2026", "01/13/2026", "32/01/2026",
                            "01/01/0000", "1/3/2026", "15/03/26", "15-03-2026", "15/03/2026 ", " 15/03/2026",
                            "__/__/____", "15/0a/2026", "", "+1/03/2026"})
        EXPECT_FALSE(vcl::ParseDate(bad).has_value()) << bad;

    // 18 of 24 hours is exactly 0.75 in binary, so plain equality works.
    EXPECT_EQ(vcl::ParseDateTime("15/03/2026 18:00"), vcl::EncodeDate(2026, 3, 15) + 0.75);
    EXPECT_EQ(vcl::ParseDateTime("15/03/2026"), vcl::EncodeDate(2026, 3, 15));
    EXPECT_FALSE(vcl::ParseDateTime("15/03/2026 24:00").has_value());
    EXPECT_FALSE(vcl::ParseDateTime("15/03/2026T10:00").has_value());
}

TEST(DateTime, FormatsDayMonthYear) {
    // The time is cut off, not rounded: 0.9 of a day stays on the 5th.
    EXPECT_EQ(vcl::DateToStr(vcl::EncodeDate(2026, 3, 5) + 0.9), "05/03/2026");
    EXPECT_EQ(vcl::DateTimeToStr(vcl::EncodeDate(2026, 3, 5)), "05/03/2026");
    EXPECT_EQ(vcl::DateTimeToStr(vcl::EncodeDate(2026, 3, 5) + 0.75), "05/03/2026 18:00:00");
    // A value a hair below midnight rounds to the next day, not to "24:00:00".
    EXPECT_EQ(vcl::DateTimeToStr(vcl::EncodeDate(2026, 3, 5) + 1 - 1e-9), "06/03/2026");
}

TEST(DateTime, TodayFollowsTheHookThenTheClock) {
    // The hook returns a time as well, and Date() has to strip it.
    vcl::SetTodayHook([] { return vcl::EncodeDate(2026, 3, 15) + 0.4; });
    EXPECT_EQ(vcl::Date(), vcl::EncodeDate(2026, 3, 15));
    // Clearing the hook brings the real clock back, for the lines below and for other tests in the
    // process.
    vcl::SetTodayHook(nullptr);
    const TDateTime today = vcl::Date();
    EXPECT_EQ(today, vcl::DateOf(today));
    EXPECT_GT(today, vcl::EncodeDate(2024, 1, 1));
}

}  // namespace
