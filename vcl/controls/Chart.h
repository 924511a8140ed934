// A bar chart: one series of bars, each with the label under its place on the axis and the text
// it shows while the mouse rests on it. The screen fills it; the backend draws it and reports the
// mouse. With the focus, Left, Right, Home and End go from bar to bar as resting on them does,
// and Enter opens the current bar as a double click does.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vcl/controls/Control.h"

namespace vcl {

struct ChartBar {
    std::string label;
    double value = 0;
    std::string hint;
};

class BarChart : public WinControl {
public:
    explicit BarChart(Component* owner = nullptr);

    const std::vector<ChartBar>& Bars() const { return bars_; }
    // Replaces every bar; no bar is current afterwards.
    void SetBars(std::vector<ChartBar> bars);
    void Clear() { SetBars({}); }
    // Counts the SetBars calls, so that a backend redraws the bars only when they changed.
    int BarsRevision() const { return revision_; }

    // The bar the mouse rests on or the keys went to, or -1.
    int CurrentBar() const { return current_; }
    // The user rests the mouse on a bar (-1: on none); raises OnHover when it changes.
    void HoverBar(int index);
    // The user double-clicks a bar; raises OnBarDblClick.
    void DblClickBar(int index);
    bool FocusOnClick() const override { return true; }

    std::function<void(BarChart& sender, int index)> OnHover;
    std::function<void(BarChart& sender, int index)> OnBarDblClick;

protected:
    void KeyDown(Word& key, ShiftState shift) override;

private:
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(bars_.size()); }
    std::vector<ChartBar> bars_;
    int current_ = -1;
    int revision_ = 0;
};

}  // namespace vcl
