// Controls: the geometry, enabled and visible state, text and looks every control has, and
// WinControl, the control that holds children, takes the focus and receives keys.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vcl/Dialogs.h"
#include "vcl/controls/Component.h"
#include "vcl/controls/Graphics.h"
#include "vcl/controls/Keys.h"

namespace vcl {

// What a focus move into a control that cannot take the focus raises.
inline constexpr const char* kCannotFocus =
    "Não é possível mover o foco para um controle desabilitado ou invisível.";

class Control;
class WinControl;
class Form;
class PopupMenu;

using NotifyEvent = std::function<void(Control& sender)>;
// Key-down: setting `key` to 0 swallows it, so the control's own handling does not see it.
using KeyEvent = std::function<void(Control& sender, Word& key, ShiftState shift)>;
// Key-press: one character (a Unicode code point; text is UTF-8 everywhere else). Setting it
// to 0 swallows it.
using KeyPressEvent = std::function<void(Control& sender, char32_t& key)>;

class Control : public Component {
public:
    explicit Control(Component* owner = nullptr);
    ~Control() override;

    WinControl* Parent() const { return parent_; }
    void SetParent(WinControl* parent);
    // The form this control sits on (the form itself for a form), or nullptr.
    Form* ParentForm() const;

    // Geometry in pixels at 96 dpi, relative to the parent's client area.
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    Rect BoundsRect() const { return bounds_; }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    void SetBounds(int left, int top, int width, int height);

    vcl::Align Align() const { return align_; }
    void SetAlign(vcl::Align align);
    int Anchors() const { return anchors_; }
    void SetAnchors(int anchors) { anchors_ = anchors; }

    // Own enabled flag; EffectiveEnabled also asks every container above.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool EffectiveEnabled() const;

    // Own visible flag; Showing is true when the control and every container above are shown
    // (a control on a tab that is not the active one is not showing).
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    virtual bool Showing() const;

    // Caption and Text are one text, as on the desktop platform; edits give Text its meaning.
    virtual std::string Text() const { return text_; }
    virtual void SetText(const std::string& text);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& caption) { SetText(caption); }

    vcl::Color Color() const { return color_; }
    void SetColor(vcl::Color color);
    const vcl::Font& Font() const { return font_; }
    void SetFont(const vcl::Font& font);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    // Setting ShowHint makes the control stop following its parent's setting.
    bool ShowHint() const;
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool follow);

    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

    vcl::Cursor Cursor() const { return cursor_; }
    void SetCursor(vcl::Cursor cursor);

    vcl::PopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(vcl::PopupMenu* menu) { popupMenu_ = menu; }

    // Runs OnClick; a call from code runs it whatever the enabled state (the user-action entry
    // checks that for the user).
    virtual void Click();
    // A user's click gives this control the focus first (buttons, edits, grids).
    virtual bool FocusOnClick() const { return false; }

    void Repaint() { Changed(Change::Repaint); }

    NotifyEvent OnClick;

protected:
    // The text as shown; Text may present it otherwise (a masked edit's stored value).
    const std::string& WindowText() const { return text_; }
    // Sets the shown text; when it differs, observers hear of it and TextChanged runs.
    void SetWindowText(const std::string& text);
    // After the text changed (also from code).
    virtual void TextChanged() {}
    // Sets the bounds without asking the parent to lay its children out again (layout pass).
    void PlaceAt(const Rect& bounds);
    // The size changed: a container places its children again.
    virtual void Resized() {}
    // The own visible flag changed.
    virtual void VisibleChanged() {}

private:
    friend class WinControl;
    void ParentLayoutChanged();

    WinControl* parent_ = nullptr;
    Rect bounds_;
    vcl::Align align_ = alNone;
    int anchors_ = akLeft | akTop;
    Rect anchorGaps_;  // Right and Bottom: the distances to the parent's edges when last placed
    void RememberAnchorGaps();
    bool enabled_ = true;
    bool visible_ = true;
    std::string text_;
    vcl::Color color_ = clDefault;
    vcl::Font font_;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    int helpContext_ = 0;
    vcl::Cursor cursor_ = vcl::Cursor::Default;
    vcl::PopupMenu* popupMenu_ = nullptr;
};

class WinControl : public Control {
public:
    explicit WinControl(Component* owner = nullptr);
    ~WinControl() override;

    // Children in the order they were given this parent.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    Control* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }
    // True for this control and for every control inside it.
    bool ContainsControl(const Control* control) const;

    // Position among the parent's windowed children in Tab order; setting it moves the others.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool stop) { tabStop_ = stop; }
    // The windowed controls inside this one, in Tab order, each followed by those inside it.
    void GetTabOrderList(std::vector<WinControl*>& list) const;

    vcl::BorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(vcl::BorderStyle style);

    // Showing, enabled up to the form, and on a form that is shown.
    bool CanFocus() const;
    bool Focused() const;
    // Moves the focus here (enter and exit handlers run); raises vcl::Exception when the
    // control cannot take the focus.
    void SetFocus();

    // The area the children are placed in, in this control's own coordinates.
    virtual Rect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    // Places the aligned children again.
    void Realign();

    // The key entry the user-action entry calls: the event first, then, unless it swallowed
    // the key, the control's own handling.
    void HandleKeyDown(Word& key, ShiftState shift);
    void HandleKeyPress(char32_t& key);
    // True when the control uses this key itself where a form would otherwise use it (Tab
    // moving the focus); a grid with the Tab option wants Tab.
    virtual bool WantsKey(Word key, ShiftState shift) const { return false; }

    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;

protected:
    // The control's own key handling, after the events.
    virtual void KeyDown(Word& key, ShiftState shift) {}
    virtual void KeyPress(char32_t& key) {}
    // Focus entered or leaves this control (or a control inside it). The defaults run OnEnter
    // and OnExit; an exception from DoExit stops the focus move, which is how a control vetoes
    // losing the focus (a grid whose cell cannot be written).
    virtual void DoEnter();
    virtual void DoExit();
    // Places the children; the default runs the align rules over ClientRect.
    virtual void AlignControls();
    void Resized() override { Realign(); }
    // For layout passes of subclasses: places a child without a new layout of this control.
    static void PlaceChild(Control& child, const Rect& bounds) { child.PlaceAt(bounds); }

private:
    friend class Control;
    friend class Form;
    void InsertChild(Control* child);
    void RemoveChild(Control* child);

    std::vector<Control*> controls_;
    std::vector<WinControl*> tabList_;
    bool tabStop_ = false;
    vcl::BorderStyle borderStyle_ = bsNone;
    // Keeps the anchored children at their distances to the right and bottom edges.
    void PlaceAnchored();
    bool aligning_ = false;
    bool exiting_ = false;  // its exit handler is running: it still counts as entered
    int pendingTabOrder_ = -1;  // asked for before the control had a parent
};

}  // namespace vcl
