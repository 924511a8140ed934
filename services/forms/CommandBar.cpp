// The command bar's controls, placed as the base screens show them.
#include "services/forms/CommandBar.h"

namespace services {
namespace {

constexpr int kButtonSize = 25;

}  // namespace

vcl::Panel* AddCommandBar(vcl::Form& screen, int width) {
    // The screen is the owner, which destroys the bar with itself; the parent set below decides
    // where it is shown. The buttons and labels follow the same pattern.
    auto* bar = new vcl::Panel(&screen);
    bar->SetName("panMenu");
    bar->SetParent(&screen);
    bar->SetBounds(0, 0, width, 28);
    bar->SetAlign(vcl::alTop);
    return bar;
}

vcl::SpeedButton* AddCommandButton(vcl::Form& screen, vcl::Panel& bar, const std::string& name,
                                   const std::string& hint, int index) {
    auto* button = new vcl::SpeedButton(&screen);
    button->SetName(name);
    button->SetParent(&bar);
    // Slots touch each other: index 2 starts at 3 + 2 * 25 = 53. With its top at 1 a button ends
    // at 26, inside the bar's height of 28.
    button->SetBounds(3 + index * kButtonSize, 1, kButtonSize, kButtonSize);
    button->SetFlat(true);
    button->SetHint(hint);
    button->SetShowHint(true);
    return button;
}

vcl::Label* AddBarLabel(vcl::Form& screen, vcl::Panel& bar, const std::string& name, int left) {
    auto* label = new vcl::Label(&screen);
    label->SetName(name);
    label->SetParent(&bar);
    // Turned off before the bounds are set, so that a caption does not change the label's size.
    label->SetAutoSize(false);
    label->SetBounds(left, 8, 52, 13);
    label->SetAnchors(vcl::akTop | vcl::akRight);  // the screen's code stays at the right edge
    return label;
}

}  // namespace services
