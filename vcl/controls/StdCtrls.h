// The plain controls of a screen: labels, panels, group boxes, scroll boxes, splitters, push
// buttons, command-bar buttons and radio buttons.
#pragma once
#include <string>

#include "vcl/controls/Control.h"

namespace vcl {

// Text on the form; never takes the focus.
class Label : public Control {
public:
    explicit Label(Component* owner = nullptr) : Control(owner) {}
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }

private:
    bool autoSize_ = true;
};

// A container with bevels; its children sit inside border width plus bevel widths.
class Panel : public WinControl {
public:
    explicit Panel(Component* owner = nullptr) : WinControl(owner) {}
    BevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(BevelCut cut);
    BevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(BevelCut cut);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    Rect ClientRect() const override;

private:
    void FrameChanged();

    BevelCut bevelOuter_ = bvRaised;
    BevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
};

// A framed container with a caption; children sit below the caption line.
class GroupBox : public WinControl {
public:
    explicit GroupBox(Component* owner = nullptr) : WinControl(owner) {}
    Rect ClientRect() const override;
};

// A container whose content may be larger than itself; a single border takes 2 pixels.
class ScrollBox : public WinControl {
public:
    explicit ScrollBox(Component* owner = nullptr);
    Rect ClientRect() const override;
};

// The bar between two aligned controls that the user drags to resize them.
class Splitter : public Control {
public:
    explicit Splitter(Component* owner = nullptr);
    int MinSize() const { return minSize_; }
    void SetMinSize(int size) { minSize_ = size; }
    // The control it resizes: the one aligned the same way that touches it on the edge side.
    Control* ResizedControl() const;
    // The user dragged the bar by `delta` pixels (right or down positive): the resized control
    // grows or shrinks accordingly, never below MinSize.
    void MoveBy(int delta);

private:
    int minSize_ = 30;
};

// A push button: takes the focus when clicked or tabbed to; with the focus, Space or Enter
// presses it.
class Button : public WinControl {
public:
    explicit Button(Component* owner = nullptr);
    bool FocusOnClick() const override { return true; }
    // A Cancel button is pressed by Esc anywhere on its form, unless the control in focus uses
    // Esc itself (a grid while a cell or a row is being edited).
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }

protected:
    void KeyPress(char32_t& key) override;

private:
    bool cancel_ = false;
};

// A command-bar button: never takes the focus, so a click leaves it where it was.
class SpeedButton : public Control {
public:
    explicit SpeedButton(Component* owner = nullptr) : Control(owner) {}
    bool Flat() const { return flat_; }
    void SetFlat(bool flat) { flat_ = flat; }
    // How many images its glyph holds.
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count);

private:
    bool flat_ = false;
    int numGlyphs_ = 1;
};

// One choice of a group: checking it unchecks the radio buttons of the same parent. Becoming
// checked, by a click or from code, runs OnClick; clicking a checked one does nothing. Only the
// checked one is a tab stop. With the focus, Space checks it and the arrow keys move the focus
// to the previous or next one of the group and check that one.
class RadioButton : public WinControl {
public:
    explicit RadioButton(Component* owner = nullptr) : WinControl(owner) {}
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    void Click() override;
    bool FocusOnClick() const override { return true; }

protected:
    void KeyDown(Word& key, ShiftState shift) override;
    void KeyPress(char32_t& key) override;

private:
    // The radio button `step` places after (or before, when negative) this one among the
    // siblings that can take the focus; none when there is no such one.
    RadioButton* Neighbour(int step) const;
    bool checked_ = false;
};

}  // namespace vcl
