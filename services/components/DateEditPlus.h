// The suite's date edit: a masked edit that holds a date (dd/mm/yyyy) or, with the day not
// shown, a month (mm/yyyy), with its date value, the month's first and last day, and up/down
// stepping.
#pragma once
#include <array>
#include <string>

#include "vcl/DateTime.h"
#include "vcl/controls/MaskEdit.h"

namespace services {

enum TDateEditStyle { esNormal, esUpDown };

// Dates are valid from 31/12/1899 on: the date value 0 (30/12/1899) stands for an unfilled edit
// and values below 0 for text that is no date, so earlier days cannot be told apart and count
// as invalid.
class TDateEditPlus : public vcl::MaskEdit {
public:
    // Starts empty in date mode; SetToday fills it when a screen wants today's date.
    explicit TDateEditPlus(vcl::Component* owner = nullptr);

    // Month mode when false: the mask is mm/yyyy and the value is the month's first day.
    // Switching keeps the date (in month mode, its month).
    bool DayShown() const { return dayShown_; }
    void SetDayShown(bool shown);
    // With the time kept, the time of day given to SetDate comes back from GetDate; otherwise
    // every value is a day at midnight.
    bool KeepTime() const { return keepTime_; }
    void SetKeepTime(bool keep) { keepTime_ = keep; }
    // Up/down style: the Up and Down keys step the date a day (a month in month mode).
    TDateEditStyle EditStyle() const { return editStyle_; }
    void SetEditStyle(TDateEditStyle style) { editStyle_ = style; }
    // The font colour while the text holds a valid date; other text is shown in the window-text
    // colour.
    vcl::Color ValidDateColor() const { return validColor_; }
    void SetValidDateColor(vcl::Color color);
    // Sunday first; the workstation's names by default.
    const std::array<std::string, 7>& WeekDayNames() const { return weekDayNames_; }
    void SetWeekDayNames(const std::array<std::string, 7>& names) { weekDayNames_ = names; }

    // The date the text holds: 0 for an unfilled edit, a value below 0 for a text that is no
    // valid date (half typed, or no such day or month).
    vcl::TDateTime GetDate() const;
    // Shows the date (its month in month mode); a value of 0 or below empties the edit.
    void SetDate(vcl::TDateTime date);
    void SetToday() { SetDate(vcl::Date()); }
    // First and last day of the month the edit shows, at midnight; for an unfilled or invalid
    // edit the same value as GetDate.
    vcl::TDateTime GetPrimDia() const;
    vcl::TDateTime GetUltDia() const;
    // Passes an unfilled edit and a valid date; otherwise puts the focus here (when it can take
    // it) and raises vcl::Exception "'<edit text>' não é uma data válida.".
    void CheckValidDate();
    // The week-day name of the date held, from WeekDayNames; empty without a valid date.
    std::string WeekDayName() const;
    // Moves the date by `steps` days (months in month mode); an unfilled edit starts from today,
    // invalid text is left alone.
    void Step(int steps);

    // Raised when the edit comes to hold another date or becomes empty, from typing or from
    // code; text that is not (yet) a date raises nothing.
    vcl::NotifyEvent OnDateChange;

protected:
    void KeyDown(vcl::Word& key, vcl::ShiftState shift) override;
    void TextChanged() override;

private:
    void ShowDateColor();

    bool dayShown_ = true;
    bool keepTime_ = false;
    TDateEditStyle editStyle_ = esNormal;
    vcl::Color validColor_ = vcl::clWindowText;
    std::array<std::string, 7> weekDayNames_;
    double time_ = 0;               // time of day kept from SetDate
    vcl::TDateTime reported_ = 0;   // the date OnDateChange last told of (0: empty)
};

}  // namespace services
