// Controls and windowed controls: parent links, properties with change notification, Tab
// order, key entry and the align layout pass.
#include "vcl/controls/Control.h"

#include <algorithm>

#include "vcl/Exceptions.h"
#include "vcl/controls/Form.h"

namespace vcl {

// ---- Control ----

Control::Control(Component* owner) : Component(owner) {}

Control::~Control() {
    // A windowed control arrives here with parent_ already cleared by ~WinControl, so this unlinks
    // plain controls only.
    if (parent_) parent_->RemoveChild(this);
}

void Control::SetParent(WinControl* parent) {
    if (parent == parent_) return;
    if (auto* self = dynamic_cast<WinControl*>(this)) {
        // The check comes before any link changes, so a refused move leaves the control where it
        // was. ContainsControl counts the control itself, which rules out a control as its own
        // parent too.
        if (parent && self->ContainsControl(parent))
            throw Exception("Um controle não pode ser colocado dentro de si mesmo.");
        // The form is told while the old parent links still lead to it; once parent_ changes,
        // ParentForm would find another form or none.
        if (Form* form = ParentForm()) form->ControlRemoved(*self);
    }
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    // parent_ is set before this call because InsertChild measures the anchor gaps and applies a
    // waiting tab order through it.
    if (parent_) parent_->InsertChild(this);
}

// Climbs to the topmost ancestor; the result is null when that one is not a Form. A form without a
// parent finds itself.
Form* Control::ParentForm() const {
    const Control* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

void Control::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become zero: a left of 10 with a width of -5 gives a right edge of 10.
    const Rect bounds{left, top, left + std::max(0, width), top + std::max(0, height)};
    if (bounds == bounds_) return;
    PlaceAt(bounds);
    // Explicit placement sets new anchor distances, while the layout passes call PlaceAt directly
    // and keep the old ones.
    RememberAnchorGaps();
    ParentLayoutChanged();
}

void Control::RememberAnchorGaps() {
    if (!parent_) return;
    const Rect area = parent_->ClientRect();
    anchorGaps_.Right = area.Width() - bounds_.Right;
    anchorGaps_.Bottom = area.Height() - bounds_.Bottom;
}

// Moves the control without touching its anchor gaps or asking the parent for a layout, so the
// parent's own layout can use it. Resized runs only when the width or height differs, not on a
// mere move.
void Control::PlaceAt(const Rect& bounds) {
    if (bounds == bounds_) return;
    const bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
    bounds_ = bounds;
    Changed(Change::Bounds);
    if (resized) Resized();
}

void Control::ParentLayoutChanged() {
    if (parent_ && align_ != alNone) parent_->Realign();
}

void Control::SetAlign(vcl::Align align) {
    if (align == align_) return;
    align_ = align;
    // Realigns even when the new value is alNone, unlike ParentLayoutChanged, because the siblings
    // must take over the space this control gives up.
    if (parent_) parent_->Realign();
}

void Control::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(Change::Enabled);
}

// A disabled ancestor disables the whole branch without changing the children's own flags, so
// enabling it again brings back each child's own state.
bool Control::EffectiveEnabled() const { return enabled_ && (!parent_ || parent_->EffectiveEnabled()); }

void Control::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(Change::Visible);
    // AlignControls skips hidden controls, so an aligned control that appears or vanishes changes
    // the room left for its siblings.
    ParentLayoutChanged();
    VisibleChanged();
}

bool Control::Showing() const { return visible_ && (!parent_ || parent_->Showing()); }

void Control::SetText(const std::string& text) { SetWindowText(text); }

void Control::SetWindowText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Changed(Change::Text);
    TextChanged();
}

void Control::SetColor(vcl::Color color) {
    if (color == color_) return;
    color_ = color;
    Changed(Change::Appearance);
}

void Control::SetFont(const vcl::Font& font) {
    if (font == font_) return;
    font_ = font;
    Changed(Change::Appearance);
}

void Control::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    Changed(Change::Appearance);
}

bool Control::ShowHint() const {
    if (parentShowHint_ && parent_) return parent_->ShowHint();
    return showHint_;
}

void Control::SetShowHint(bool show) {
    showHint_ = show;
    // An explicit choice ends following the parent; otherwise ShowHint would go on returning the
    // parent's value.
    parentShowHint_ = false;
    Changed(Change::Appearance);
}

void Control::SetParentShowHint(bool follow) {
    parentShowHint_ = follow;
    Changed(Change::Appearance);
}

void Control::SetCursor(vcl::Cursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Changed(Change::Appearance);
}

void Control::Click() {
    if (OnClick) OnClick(*this);
}

// ---- WinControl ----

WinControl::WinControl(Component* owner) : Control(owner) {}

WinControl::~WinControl() {
    if (Parent()) {
        // Must come first, while the parent links still lead to the form.
        if (Form* form = ParentForm()) form->ControlRemoved(*this);
    }
    // Children are unlinked, not deleted: freeing them is their owner's task. With a null parent,
    // a child that outlives this control will not call RemoveChild on it.
    for (Control* child : controls_) child->parent_ = nullptr;
    controls_.clear();
    tabList_.clear();
    if (Parent()) {
        Parent()->RemoveChild(this);
        // Keeps ~Control from removing this control a second time.
        parent_ = nullptr;
    }
}

bool WinControl::ContainsControl(const Control* control) const {
    for (const Control* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

void WinControl::InsertChild(Control* child) {
    controls_.push_back(child);
    child->RememberAnchorGaps();
    if (auto* w = dynamic_cast<WinControl*>(child)) {
        tabList_.push_back(w);
        // A tab order set before there was a parent was kept aside; it is applied now and then
        // reset to -1, meaning none waiting.
        if (w->pendingTabOrder_ >= 0) {
            w->SetTabOrder(w->pendingTabOrder_);
            w->pendingTabOrder_ = -1;
        }
    }
    Changed(Change::Children);
    if (child->Align() != alNone) Realign();
}

void WinControl::RemoveChild(Control* child) {
    // The child leaves the lists before Realign, so the layout gives its space to the others.
    std::erase(controls_, child);
    std::erase(tabList_, child);
    Changed(Change::Children);
    if (child->Align() != alNone) Realign();
}

int WinControl::TabOrder() const {
    if (!Parent()) return pendingTabOrder_;
    const auto& list = Parent()->tabList_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void WinControl::SetTabOrder(int order) {
    if (!Parent()) {
        pendingTabOrder_ = order;
        return;
    }
    auto& list = Parent()->tabList_;
    std::erase(list, this);
    // The control is already out of the list, so the range covers places among its siblings: order
    // 9 with two siblings becomes 2, the last place.
    const auto position = static_cast<size_t>(std::clamp(order, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), this);
    Parent()->Changed(Change::Children);
}

// Appends depth first, each control before its own children. Nothing is filtered by CanFocus, and
// the list is not cleared first.
void WinControl::GetTabOrderList(std::vector<WinControl*>& list) const {
    for (WinControl* w : tabList_) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

void WinControl::SetBorderStyle(vcl::BorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    Changed(Change::Appearance);
    Realign();
}

bool WinControl::CanFocus() const { return ParentForm() && Showing() && EffectiveEnabled(); }

bool WinControl::Focused() const {
    const Form* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void WinControl::SetFocus() {
    Form* form = ParentForm();
    if (!form) throw Exception(kCannotFocus);
    form->FocusControl(*this);
}

Rect WinControl::ClientRect() const { return {0, 0, Width(), Height()}; }

void WinControl::Realign() {
    // A control being freed lays nothing out: its children leave one by one as they are freed,
    // and a layout then would reach those already gone.
    if (aligning_ || IsDestroying()) return;
    // Placing children can lead back here through observers or Resized; such a nested call is
    // dropped, not queued. Done resets the flag even if the layout throws.
    aligning_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{aligning_};
    AlignControls();
}

// Keeps the remembered gaps as the parent's size changes. A control from 10 to 90 in a parent 100
// wide has a right gap of 10; at width 150, akRight alone moves it to 60 to 140, while akLeft with
// akRight stretches it to 10 to 140.
void WinControl::PlaceAnchored() {
    const Rect area = ClientRect();
    for (Control* c : controls_) {
        const int anchors = c->Anchors();
        if (c->Align() != alNone || !(anchors & (akRight | akBottom))) continue;
        Rect r = c->BoundsRect();
        if (anchors & akRight) {
            // With both anchors the right edge stops at the left one, so the width never turns
            // negative. The gaps stay as they were, so a parent that grows again restores the
            // control.
            r.Right = std::max(anchors & akLeft ? r.Left : 0, area.Width() - c->anchorGaps_.Right);
            if (!(anchors & akLeft)) r.Left = r.Right - c->Width();
        }
        if (anchors & akBottom) {
            r.Bottom = std::max(anchors & akTop ? r.Top : 0, area.Height() - c->anchorGaps_.Bottom);
            if (!(anchors & akTop)) r.Top = r.Bottom - c->Height();
        }
        c->PlaceAt(r);
    }
}

void WinControl::AlignControls() {
    PlaceAnchored();
    Rect area = ClientRect();
    // Within one alignment the control nearest the edge it sticks to goes first.
    const auto edgeOrder = [](vcl::Align align) {
        // Compares current positions; the stable sort leaves ties, and all alClient controls, in
        // child order.
        return [align](const Control* a, const Control* b) {
            switch (align) {
                case alTop: return a->Top() < b->Top();
                case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
                case alLeft: return a->Left() < b->Left();
                case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
                default: return false;
            }
        };
    };
    // Each pass cuts its strip from what earlier ones left, so this order decides the corners. In
    // 200 by 100, a top of 20, a bottom of 10 and a left of 50 leave the client control 50 to 200
    // across and 20 to 90 down.
    for (vcl::Align align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<Control*> aligned;
        for (Control* c : controls_)
            if (c->Align() == align && c->Visible()) aligned.push_back(c);
        std::stable_sort(aligned.begin(), aligned.end(), edgeOrder(align));
        for (Control* c : aligned) {
            const int w = c->Width();
            const int h = c->Height();
            switch (align) {
                case alTop:
                    c->PlaceAt({area.Left, area.Top, area.Right, area.Top + h});
                    area.Top += h;
                    break;
                case alBottom:
                    c->PlaceAt({area.Left, area.Bottom - h, area.Right, area.Bottom});
                    area.Bottom -= h;
                    break;
                case alLeft:
                    c->PlaceAt({area.Left, area.Top, area.Left + w, area.Bottom});
                    area.Left += w;
                    break;
                case alRight:
                    c->PlaceAt({area.Right - w, area.Top, area.Right, area.Bottom});
                    area.Right -= w;
                    break;
                default:
                    // The area is not reduced here, so several alClient controls share one
                    // rectangle. When the strips overrun, as a left of 80 and a right of 60 in a
                    // width of 100, the size becomes zero instead of negative.
                    c->PlaceAt({area.Left, area.Top, std::max(area.Left, area.Right), std::max(area.Top, area.Bottom)});
                    break;
            }
        }
    }
}

// The handler sees the key first and may change it; setting it to 0 consumes it, and KeyDown is
// skipped. HandleKeyPress follows the same rule.
void WinControl::HandleKeyDown(Word& key, ShiftState shift) {
    if (OnKeyDown) OnKeyDown(*this, key, shift);
    if (key != 0) KeyDown(key, shift);
}

void WinControl::HandleKeyPress(char32_t& key) {
    if (OnKeyPress) OnKeyPress(*this, key);
    if (key != 0) KeyPress(key);
}

void WinControl::DoEnter() {
    if (OnEnter) OnEnter(*this);
}

void WinControl::DoExit() {
    if (OnExit) OnExit(*this);
}

}  // namespace vcl
