// The date and month edit: values of typed texts, the month's first and last day, the validity
// check, stepping with Up and Down, and the date-change event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/components/DateEditPlus.h"
#include "vcl/Application.h"
#include "vcl/DateTime.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"

namespace {

using vcl::EncodeDate;

// A shown form with the date edit and a second edit to move the focus to and from. The tests drive
// the date edit both through its setters and through simulated keys.
class DateEdit : public ::testing::Test {
protected:
    DateEdit() {
        headless = vcl::InstallHeadless();
        other = new vcl::Edit(&form);
        other->SetParent(&form);
        edit = new services::TDateEditPlus(&form);
        edit->SetParent(&form);
        form.Show();
    }
    // The hook that replaces today's date is global, so it is reset even for tests that did not
    // set it.
    ~DateEdit() override { vcl::SetTodayHook(nullptr); }

    // Enters the edit as a user does and types into it.
    void Type(const char* text) {
        // Going to the other edit first makes the next step a real entry into the date edit, even
        // when it already had the focus.
        vcl::Application().UserFocus(*other);
        vcl::Application().UserFocus(*edit);
        vcl::Application().TypeText(text);
    }
    void Month(const char* editText) {
        // The mode comes first, since the text that follows is in the month form, such as
        // "02/2024", and has no day part.
        edit->SetDayShown(false);
        edit->SetEditText(editText);
    }

    vcl::HeadlessSet headless;
    vcl::Form form;
    vcl::Edit* other;
    services::TDateEditPlus* edit;
};

TEST_F(DateEdit, FirstAndLastDayOfTheMonthShown) {
    // The February rows cover the leap year rule: 2024 is divisible by 4, 1900 is a century and
    // not a leap year, and 2000 is one because it is divisible by 400.
    struct Case { const char* month; int year, monthNo, lastDay; } cases[] = {
        {"02/2024", 2024, 2, 29}, {"02/2023", 2023, 2, 28}, {"02/2000", 2000, 2, 29},
        {"02/1900", 1900, 2, 28}, {"12/2025", 2025, 12, 31}, {"01/2026", 2026, 1, 31},
        {"04/2026", 2026, 4, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        Month(c.month);
        EXPECT_EQ(edit->GetDate(), EncodeDate(c.year, c.monthNo, 1));
        EXPECT_EQ(edit->GetPrimDia(), EncodeDate(c.year, c.monthNo, 1));
        EXPECT_EQ(edit->GetUltDia(), EncodeDate(c.year, c.monthNo, c.lastDay));
    }
}

TEST_F(DateEdit, ADayInTheMiddleGivesItsWholeMonth) {
    edit->SetEditText("15/02/2024");
    EXPECT_EQ(edit->GetDate(), EncodeDate(2024, 2, 15));
    EXPECT_EQ(edit->GetPrimDia(), EncodeDate(2024, 2, 1));
    EXPECT_EQ(edit->GetUltDia(), EncodeDate(2024, 2, 29));
}

TEST_F(DateEdit, UnfilledIsZeroAndInvalidTextIsBelowZero) {
    // GetDate keeps two cases apart: 0 for an edit with nothing filled in, a negative value for a
    // text that is no valid date. A partly filled text such as "12/__/____" counts as invalid, not
    // as empty, and 01/01/1850 is refused although the calendar has that day.
    struct Case { bool dayShown; const char* text; bool unfilled; } cases[] = {
        {true, "", true},           {true, "__/__/____", true},  {false, "", true},
        {true, "31/02/2024", false}, {true, "12/__/____", false}, {true, "00/01/2024", false},
        {true, "29/02/2023", false}, {true, "01/01/1850", false}, {false, "13/2024", false},
        {false, "00/2024", false},   {false, "1_/2024", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit->SetDayShown(c.dayShown);
        edit->SetEditText(c.text);
        if (c.unfilled) {
            EXPECT_EQ(edit->GetDate(), 0);
            // An empty edit passes the check, so a caller that requires a date must also test for
            // 0.
            EXPECT_NO_THROW(edit->CheckValidDate());
        } else {
            EXPECT_LT(edit->GetDate(), 0);
            EXPECT_THROW(edit->CheckValidDate(), vcl::Exception);
        }
    }
}

TEST_F(DateEdit, CheckValidDateNamesTheTextAndTakesTheFocus) {
    // Just the digits are typed; the mask supplies the slashes, which is why the message below
    // shows '31/02/2024'.
    Type("31022024");
    // The focus is moved away so that the check further down can show that CheckValidDate brought
    // it back.
    vcl::Application().UserFocus(*other);
    try {
        edit->CheckValidDate();
        FAIL() << "an impossible day passed";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "'31/02/2024' não é uma data válida.");
    }
    EXPECT_EQ(form.ActiveControl(), edit);
    edit->SetEditText("29/02/2024");
    EXPECT_NO_THROW(edit->CheckValidDate());
}

TEST_F(DateEdit, TypedMonthAndTimeNotKept) {
    edit->SetDayShown(false);
    Type("032026");
    EXPECT_EQ(edit->EditText(), "03/2026");
    EXPECT_EQ(edit->GetDate(), EncodeDate(2026, 3, 1));

    edit->SetDayShown(true);
    // Dates count in days, so 0.75 is 18:00. The fraction is dropped while KeepTime is off, and
    // the next lines show that the same value keeps it once KeepTime is on.
    edit->SetDate(EncodeDate(2026, 3, 9) + 0.75);
    EXPECT_EQ(edit->GetDate(), EncodeDate(2026, 3, 9));
    edit->SetKeepTime(true);
    edit->SetDate(EncodeDate(2026, 3, 9) + 0.75);
    EXPECT_EQ(edit->GetDate(), EncodeDate(2026, 3, 9) + 0.75);
}

TEST_F(DateEdit, AnEmptyEditShowsItsMask) {
    EXPECT_EQ(edit->EditText(), "__/__/____");
    edit->SetDayShown(false);
    EXPECT_EQ(edit->EditText(), "__/____");
    edit->SetDate(EncodeDate(2026, 3, 1));
    // Setting 0 empties the edit and brings back the mask of the current mode; it is not shown as
    // a date.
    edit->SetDate(0);
    EXPECT_EQ(edit->EditText(), "__/____");
    EXPECT_EQ(edit->GetDate(), 0);
}

TEST_F(DateEdit, SwitchingToMonthKeepsTheMonth) {
    edit->SetDate(EncodeDate(2025, 11, 20));
    // The day is lost in this switch: 20/11/2025 becomes 11/2025, and showing the day again gives
    // the first of the month, not the 20th.
    edit->SetDayShown(false);
    EXPECT_EQ(edit->EditText(), "11/2025");
    edit->SetDayShown(true);
    EXPECT_EQ(edit->EditText(), "01/11/2025");
}

TEST_F(DateEdit, UpAndDownStepTheMonthAcrossTheYear) {
    edit->SetEditStyle(services::esUpDown);
    // Month also switches the edit to month mode, so each arrow key moves one month. From 12/2025,
    // Up gives 01/2026, and two steps Down pass through 12/2025 to 11/2025.
    Month("12/2025");
    vcl::Application().UserFocus(*edit);
    vcl::Application().PressKey(vcl::VK_UP);
    EXPECT_EQ(edit->EditText(), "01/2026");
    vcl::Application().PressKey(vcl::VK_DOWN);
    vcl::Application().PressKey(vcl::VK_DOWN);
    EXPECT_EQ(edit->EditText(), "11/2025");
    edit->SetEditText("01/2026");
    vcl::Application().PressKey(vcl::VK_DOWN);
    EXPECT_EQ(edit->EditText(), "12/2025");
}

TEST_F(DateEdit, StepsInDateModeAreDaysAndAnEmptyEditStartsToday) {
    // A fixed today makes the step from an empty edit predictable.
    vcl::SetTodayHook([] { return EncodeDate(2026, 7, 4); });
    edit->SetEditStyle(services::esUpDown);
    vcl::Application().UserFocus(*edit);
    vcl::Application().PressKey(vcl::VK_UP);
    // The first Up on an empty edit puts in today itself, not the day after; stepping starts from
    // the next key.
    EXPECT_EQ(edit->GetDate(), EncodeDate(2026, 7, 4));
    edit->SetEditText("31/12/2025");
    vcl::Application().PressKey(vcl::VK_UP);
    EXPECT_EQ(edit->EditText(), "01/01/2026");

    edit->SetEditText("31/02/2025");  // invalid text is left alone
    vcl::Application().PressKey(vcl::VK_UP);
    EXPECT_EQ(edit->EditText(), "31/02/2025");
}

TEST_F(DateEdit, WithoutTheUpDownStyleTheArrowsDoNotChangeTheDate) {
    // The edit style is left at its default here, so Up must leave the valid date as it is.
    edit->SetEditText("10/10/2025");
    vcl::Application().UserFocus(*edit);
    vcl::Application().PressKey(vcl::VK_UP);
    EXPECT_EQ(edit->GetDate(), EncodeDate(2025, 10, 10));
}

TEST_F(DateEdit, DateChangeOnlyForANewDateOrEmptiness) {
    std::vector<std::string> seen;
    // Each entry joins the weekday and the text at the moment of the event, so both must already
    // be up to date when it is raised. The weekday is empty when the edit is.
    edit->OnDateChange = [&](vcl::Control&) { seen.push_back(edit->WeekDayName() + "@" + edit->EditText()); };
    // Seven of the eight digits leave the year incomplete, so the edit goes from empty to an
    // invalid text and raises nothing. The eighth digit completes 03/03/2026 and raises the first
    // event.
    Type("0303202");  // half typed: no date yet
    EXPECT_TRUE(seen.empty());
    vcl::Application().TypeText("6");
    edit->SetEditText("03/03/2026");  // the same date again
    // Emptying the edit does count as a change, unlike setting the same date again just before.
    edit->SetEditText("");
    edit->SetDate(EncodeDate(2026, 3, 8));
    EXPECT_EQ(seen, (std::vector<std::string>{"Terça@03/03/2026", "@__/__/____", "Domingo@08/03/2026"}));
}

TEST_F(DateEdit, ValidDatesInTheirColour) {
    edit->SetValidDateColor(vcl::clBlue);
    edit->SetEditText("15/01/2026");
    EXPECT_EQ(edit->Font().Color, vcl::clBlue);
    // There is no month 13, so the text is invalid and the colour goes back to the normal one; an
    // empty edit has that colour too.
    edit->SetEditText("15/13/2026");
    EXPECT_EQ(edit->Font().Color, vcl::clWindowText);
    edit->SetEditText("");
    EXPECT_EQ(edit->Font().Color, vcl::clWindowText);
}

}  // namespace
