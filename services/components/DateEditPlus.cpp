// The suite's date and month edit.
#include "services/components/DateEditPlus.h"

#include <optional>

#include "vcl/Exceptions.h"
#include "vcl/Formats.h"

namespace services {
namespace {

constexpr const char* kDateMask = "!99/99/9999;1;_";
constexpr const char* kMonthMask = "!99/9999;1;_";

// The day an edit text names (in month mode the month's first day), or nothing.
std::optional<vcl::TDateTime> ReadEditText(const std::string& editText, bool dayShown) {
    // A month text gets a first day so that one parser serves both modes: "03/2024" is read as
    // "01/03/2024".
    const std::optional<vcl::TDateTime> date = vcl::ParseDate(dayShown ? editText : "01/" + editText);
    // Day 0 and earlier are refused because GetDate returns 0 for an unfilled edit and a negative
    // value for invalid text.
    if (!date || *date < 1) return std::nullopt;
    return date;
}

std::string EditTextOf(vcl::TDateTime date, bool dayShown) {
    const std::string text = vcl::DateToStr(date);
    // Cuts the leading "dd/": "15/03/2024" becomes "03/2024".
    return dayShown ? text : text.substr(3);
}

}  // namespace

TDateEditPlus::TDateEditPlus(vcl::Component* owner)
    : vcl::MaskEdit(owner), weekDayNames_(vcl::Formats().DayNames) {
    SetEditMask(kDateMask);
}

void TDateEditPlus::SetDayShown(bool shown) {
    if (shown == dayShown_) return;
    // Read before the switch, since GetDate parses the text according to dayShown_. An invalid
    // text gives -1 here, so SetDate below empties the edit.
    const vcl::TDateTime date = GetDate();
    dayShown_ = shown;
    SetEditMask(shown ? kDateMask : kMonthMask);
    SetDate(date);
}

void TDateEditPlus::SetValidDateColor(vcl::Color color) {
    validColor_ = color;
    ShowDateColor();
}

vcl::TDateTime TDateEditPlus::GetDate() const {
    if (IsBlank()) return 0;
    const std::optional<vcl::TDateTime> date = ReadEditText(EditText(), dayShown_);
    if (!date) return -1;
    return keepTime_ ? *date + time_ : *date;
}

void TDateEditPlus::SetDate(vcl::TDateTime date) {
    if (date < 1) {
        time_ = 0;
        SetEditText("");
        return;
    }
    const vcl::TDateTime day = vcl::DateOf(date);
    // With the time kept, 45000.75 splits into day 45000 and time 0.75. It is stored before the
    // text is set, because TextChanged reads GetDate, which adds it.
    time_ = keepTime_ ? date - day : 0;
    SetEditText(EditTextOf(day, dayShown_));
}

vcl::TDateTime TDateEditPlus::GetPrimDia() const {
    const vcl::TDateTime date = GetDate();
    return date > 0 ? vcl::FirstDayOfMonth(date) : date;
}

vcl::TDateTime TDateEditPlus::GetUltDia() const {
    const vcl::TDateTime date = GetDate();
    return date > 0 ? vcl::DateOf(vcl::LastDayOfMonth(date)) : date;
}

void TDateEditPlus::CheckValidDate() {
    if (GetDate() >= 0) return;
    if (CanFocus() && !Focused()) SetFocus();
    throw vcl::Exception("'" + EditText() + "' não é uma data válida.");
}

std::string TDateEditPlus::WeekDayName() const {
    const vcl::TDateTime date = GetDate();
    // DayOfWeek counts from 1 for Sunday, while the names start at index 0.
    return date > 0 ? weekDayNames_[vcl::DayOfWeek(date) - 1] : std::string();
}

void TDateEditPlus::Step(int steps) {
    if (IsBlank()) {
        SetToday();
        return;
    }
    const vcl::TDateTime date = GetDate();
    if (date <= 0) return;
    std::optional<vcl::TDateTime> next;
    if (dayShown_) {
        const vcl::TDateTime day = vcl::DateOf(date) + steps;
        // The mask has room for four year digits only, so a step past 31/12/9999 leaves the date
        // as it is.
        if (day <= vcl::EncodeDate(9999, 12, 31)) next = day;
    } else {
        const vcl::DateParts parts = vcl::DecodeDate(date);
        // Counts months from year 0 so that steps cross years: January 2024 less one is 24287,
        // which splits into year 2023 and month 11 + 1, December.
        const int months = parts.year * 12 + (parts.month - 1) + steps;
        if (months >= 0) next = vcl::TryEncodeDate(months / 12, months % 12 + 1, 1);
    }
    // `next` is a bare day, so the kept time is added back; SetDate drops it when the time is not
    // kept.
    if (next && *next >= 1) SetDate(*next + time_);
}

void TDateEditPlus::KeyDown(vcl::Word& key, vcl::ShiftState shift) {
    if (editStyle_ == esUpDown && shift.Empty() && (key == vcl::VK_UP || key == vcl::VK_DOWN)) {
        Step(key == vcl::VK_UP ? 1 : -1);
        // Clearing the key marks it as handled.
        key = 0;
        return;
    }
    vcl::MaskEdit::KeyDown(key, shift);
}

void TDateEditPlus::TextChanged() {
    vcl::MaskEdit::TextChanged();
    ShowDateColor();
    const vcl::TDateTime date = GetDate();
    if (date < 0 || date == reported_) return;
    // Recorded before the handler runs, so a handler that sets the same date again does not raise
    // the event again. Half-typed text leaves it untouched, so retyping the old date raises
    // nothing.
    reported_ = date;
    if (OnDateChange) OnDateChange(*this);
}

void TDateEditPlus::ShowDateColor() {
    vcl::Font font = Font();
    font.Color = GetDate() > 0 ? validColor_ : vcl::clWindowText;
    // Runs at each text change, so the font is set only when the colour really differs.
    if (!(font == Font())) SetFont(font);
}

}  // namespace services
