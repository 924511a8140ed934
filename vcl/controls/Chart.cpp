// The bar chart's model: its bars, the current bar, and the keys that move between bars.
#include "vcl/controls/Chart.h"

#include <algorithm>

namespace vcl {

// Holds the bars and one current index shared by mouse and keyboard: the moving keys go through
// HoverBar and Enter through DblClickBar, so both inputs raise the same events. SetBars resets the
// index without raising OnHover.
BarChart::BarChart(Component* owner) : WinControl(owner) { SetTabStop(true); }

void BarChart::SetBars(std::vector<ChartBar> bars) {
    bars_ = std::move(bars);
    current_ = -1;
    ++revision_;
    Changed(Change::State);
}

void BarChart::HoverBar(int index) {
    if (!Valid(index)) index = -1;
    if (index == current_) return;
    current_ = index;
    Changed(Change::State);
    if (OnHover) OnHover(*this, index);
}

void BarChart::DblClickBar(int index) {
    if (!Valid(index)) return;
    HoverBar(index);
    if (OnBarDblClick) OnBarDblClick(*this, index);
}

void BarChart::KeyDown(Word& key, ShiftState) {
    if (bars_.empty()) return;
    const int last = static_cast<int>(bars_.size()) - 1;
    switch (key) {
        case VK_LEFT: HoverBar(current_ <= 0 ? 0 : current_ - 1); break;
        // With no current bar (-1), Left and Right both land on bar 0; at the ends they stay, so
        // with 3 bars Right on bar 2 keeps 2.
        case VK_RIGHT: HoverBar(current_ < 0 ? 0 : std::min(current_ + 1, last)); break;
        case VK_HOME: HoverBar(0); break;
        case VK_END: HoverBar(last); break;
        case VK_RETURN: DblClickBar(current_); break;
        default: return;
    }
    // Zero marks the key as used; other keys have returned above with their code intact.
    key = 0;
}

}  // namespace vcl
