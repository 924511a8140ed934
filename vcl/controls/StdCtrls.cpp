// Client areas of the containers, radio button groups and the defaults of the plain controls.
#include "vcl/controls/StdCtrls.h"

#include <algorithm>
#include <vector>

namespace vcl {

namespace {

// Containers report a client area shrunk by their frame; Inset computes it and lets no side cross
// the opposite one, so a frame wider than the control leaves width 0, not a negative one. A
// splitter holds no pointer to what it resizes but looks for the touching neighbour on each move.
// Buttons and radio buttons turn keys into Click, and for radio buttons SetChecked is where the
// group is kept to a single choice and Control::Click is reached.
Rect Inset(const Rect& r, int left, int top, int right, int bottom) {
    return {r.Left + left, r.Top + top, std::max(r.Left + left, r.Right - right), std::max(r.Top + top, r.Bottom - bottom)};
}

}  // namespace

void Panel::SetBevelOuter(BevelCut cut) {
    bevelOuter_ = cut;
    FrameChanged();
}

void Panel::SetBevelInner(BevelCut cut) {
    bevelInner_ = cut;
    FrameChanged();
}

void Panel::SetBevelWidth(int width) {
    bevelWidth_ = width;
    FrameChanged();
}

void Panel::SetBorderWidth(int width) {
    borderWidth_ = width;
    FrameChanged();
}

void Panel::FrameChanged() {
    Changed(Change::Appearance);
    // The frame sizes feed ClientRect, so the children must be placed again.
    Realign();
}

Rect Panel::ClientRect() const {
    // Border 3 with one bevel of width 1 gives 4 on each side, with both bevels 5.
    int frame = borderWidth_;
    if (bevelOuter_ != bvNone) frame += bevelWidth_;
    if (bevelInner_ != bvNone) frame += bevelWidth_;
    return Inset(WinControl::ClientRect(), frame, frame, frame, frame);
}

// The caption line of the default font takes 13 pixels, the 3-D frame 2 on every side.
Rect GroupBox::ClientRect() const { return Inset(WinControl::ClientRect(), 2, 15, 2, 2); }

ScrollBox::ScrollBox(Component* owner) : WinControl(owner) { SetBorderStyle(bsSingle); }

Rect ScrollBox::ClientRect() const {
    const int frame = BorderStyle() == bsSingle ? 2 : 0;
    return Inset(WinControl::ClientRect(), frame, frame, frame, frame);
}

Splitter::Splitter(Component* owner) : Control(owner) {
    SetAlign(alLeft);
    SetCursor(vcl::Cursor::HSplit);
}

Control* Splitter::ResizedControl() const {
    const WinControl* parent = Parent();
    if (!parent) return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        Control* c = parent->Controls(i);
        if (c == this || c->Align() != Align() || !c->Visible()) continue;
        // Edges must match exactly: a left-aligned control at 0 of width 100 is found by a
        // splitter at 100, not by one at 101.
        const bool touches = (Align() == alLeft && c->Left() + c->Width() == Left()) ||
                             (Align() == alRight && c->Left() == Left() + Width()) ||
                             (Align() == alTop && c->Top() + c->Height() == Top()) ||
                             (Align() == alBottom && c->Top() == Top() + Height());
        if (touches) return c;
    }
    return nullptr;
}

void Splitter::MoveBy(int delta) {
    Control* resized = ResizedControl();
    if (!resized) return;
    switch (Align()) {
        case alLeft: resized->SetWidth(std::max(minSize_, resized->Width() + delta)); break;
        // The control lies beyond the splitter here, so a move to the right shrinks it: width 100
        // and delta 20 give 80, or minSize_ if that is larger.
        case alRight: resized->SetWidth(std::max(minSize_, resized->Width() - delta)); break;
        case alTop: resized->SetHeight(std::max(minSize_, resized->Height() + delta)); break;
        case alBottom: resized->SetHeight(std::max(minSize_, resized->Height() - delta)); break;
        default: break;
    }
}

Button::Button(Component* owner) : WinControl(owner) { SetTabStop(true); }

void Button::KeyPress(char32_t& key) {
    if (key != U' ' && key != U'\r') return;
    key = 0;
    Click();
}

void SpeedButton::SetNumGlyphs(int count) {
    numGlyphs_ = std::max(1, count);
    Changed(Change::Appearance);
}

void RadioButton::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    SetTabStop(checked);
    Changed(Change::State);
    // Clearing a sibling ends here, so the recursion goes one level deep and an unchecked button
    // raises no click.
    if (!checked) return;
    if (WinControl* parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* sibling = dynamic_cast<RadioButton*>(parent->Controls(i));
            if (sibling && sibling != this) sibling->SetChecked(false);
        }
    }
    // Called on Control because the override would only find checked_ already set and return.
    Control::Click();
}

void RadioButton::Click() { SetChecked(true); }

RadioButton* RadioButton::Neighbour(int step) const {
    WinControl* parent = Parent();
    if (!parent) return nullptr;
    std::vector<RadioButton*> group;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* radio = dynamic_cast<RadioButton*>(parent->Controls(i));
        // This button is kept even when it cannot take the focus, so that the find below gets its
        // position.
        if (radio && (radio == this || radio->CanFocus())) group.push_back(radio);
    }
    std::sort(group.begin(), group.end(), [](RadioButton* a, RadioButton* b) { return a->TabOrder() < b->TabOrder(); });
    const long wanted = (std::find(group.begin(), group.end(), this) - group.begin()) + step;
    // No wrap: step 1 from the last of three gives 3, so nullptr.
    if (wanted < 0 || wanted >= static_cast<long>(group.size())) return nullptr;
    return group[static_cast<size_t>(wanted)];
}

void RadioButton::KeyDown(Word& key, ShiftState shift) {
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
    const int step = (key == VK_LEFT || key == VK_UP) ? -1 : (key == VK_RIGHT || key == VK_DOWN) ? 1 : 0;
    if (step == 0) return;
    key = 0;
    RadioButton* next = Neighbour(step);
    if (!next) return;
    next->SetFocus();
    // The click waits until the focus has arrived, so a button that did not get it is not checked
    // by the arrow key.
    if (next->Focused()) next->Click();
}

void RadioButton::KeyPress(char32_t& key) {
    if (key != U' ') return;
    key = 0;
    Click();
}

}  // namespace vcl
