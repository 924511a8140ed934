// The peers of the platform's plain controls: labels, panels and other containers, splitters,
// buttons, radio buttons, edits (with an optional up/down pair), tabs, the navigator and the data
// label. The grid has a file of its own.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>
#include <array>

#include "vcl/controls/DBControls.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/qt/Peer.h"

namespace vcl::qt {

// The widget a child peer's widget goes in.
QWidget* ParentArea(ContainerPeer* parent);

class LabelPeer : public ControlPeer {
public:
    LabelPeer(vcl::Control& label, ContainerPeer* parent);

protected:
    void ApplyText() override;
    void ApplyBounds() override;
};

// Panels, group boxes, scroll boxes, tab sheets and any other container: a painted frame.
class PanelPeer : public ContainerPeer {
public:
    PanelPeer(vcl::WinControl& control, ContainerPeer* parent);

protected:
    void ApplyText() override { Widget()->update(); }
    void ApplyAppearance() override;
    vcl::Color DefaultColor() const override;
};

class TabSheetPeer : public PanelPeer {
public:
    TabSheetPeer(vcl::TabSheet& sheet, ContainerPeer* parent) : PanelPeer(sheet, parent) {}
    // Only the active page is shown.
    void ApplyVisible() override;

protected:
    void ApplyText() override;
    void ApplyState() override;
    void ApplyEnabled() override;
};

// The tab row over the pages; a click on a tab is the user's pick, which the model may refuse.
class PageControlPeer : public ContainerPeer {
public:
    PageControlPeer(vcl::PageControl& control, ContainerPeer* parent);
    void UpdateTabs();
    QTabBar* TabBar() const { return tabs_; }
    // The tab row holds the focus, which it shows on the active tab.
    QWidget* FocusWidget() const override { return tabs_; }

protected:
    void ApplyBounds() override;
    void ApplyState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vcl::PageControl* Pages() const { return static_cast<vcl::PageControl*>(Control()); }
    QTabBar* tabs_;
    std::vector<vcl::TabSheet*> shown_;  // the page of each tab
};

class SplitterPeer : public ControlPeer {
public:
    SplitterPeer(vcl::Splitter& splitter, ContainerPeer* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int pressedAt_ = -1;
};

// Command-bar buttons, search buttons and push buttons. None takes Qt's focus by itself: a click
// is the model's click, which focuses the buttons that take the focus.
class ButtonPeer : public ControlPeer {
public:
    ButtonPeer(vcl::Control& button, ContainerPeer* parent);

protected:
    void ApplyText() override;
    void ApplyAppearance() override;
};

class RadioButtonPeer : public ControlPeer {
public:
    RadioButtonPeer(vcl::RadioButton& button, ContainerPeer* parent);

protected:
    void ApplyText() override;
    void ApplyState() override;
};

// An edit: shows the model's text (a masked edit's text with its literals) and selection. Keys
// reach the model through the backend's filter; a mouse click places the model's cursor. With
// `upDown`, a pair of arrows at the right sends Up and Down as the keys would.
class EditPeer : public ControlPeer {
public:
    EditPeer(vcl::Edit& edit, ContainerPeer* parent, bool upDown = false);
    QWidget* FocusWidget() const override { return line_; }
    QLineEdit* Line() const { return line_; }

protected:
    void ApplyText() override;
    void ApplyState() override { ApplyText(); }
    void ApplyAppearance() override;
    void ApplyEnabled() override;
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    vcl::Color DefaultColor() const override { return clWindow; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vcl::Edit* TheEdit() const { return static_cast<vcl::Edit*>(Control()); }
    void Step(vcl::Word key);
    void TakeSelection();
    void ShowMenu(const QPoint& globalPosition);
    QLineEdit* line_;
    bool applying_ = false;
};

class NavigatorPeer : public ControlPeer {
public:
    NavigatorPeer(vcl::DBNavigator& navigator, ContainerPeer* parent);

protected:
    void ApplyBounds() override;
    void ApplyState() override;
    void ApplyEnabled() override { ApplyState(); }

private:
    vcl::DBNavigator* Navigator() const { return static_cast<vcl::DBNavigator*>(Control()); }
    std::array<QToolButton*, vcl::kNavigateButtonCount> buttons_{};
};

}  // namespace vcl::qt
