// Peers of labels, containers, tabs, splitters, buttons, radio buttons and the navigator.
#include "vcl/qt/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "vcl/Application.h"
#include "vcl/controls/Menus.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"

namespace vcl::qt {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Draws a 3-D edge: raised shows light top and left, dark bottom and right; lowered the reverse.
void DrawBevel(QPainter& p, QRect r, vcl::BevelCut cut, int width) {
    if (cut == bvNone) return;
    const QColor light(255, 255, 255);
    const QColor dark(160, 160, 160);
    // Raised and lowered differ just in which colour goes where; the drawing loop is the same for
    // both.
    const QColor& topLeft = cut == bvRaised ? light : dark;
    const QColor& bottomRight = cut == bvRaised ? dark : light;
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // Each round draws one ring a pixel wide and steps inward, so a width of 2 gives two
        // nested rings.
        r.adjust(1, 1, -1, -1);
    }
}

// A container's surface, painted from its control: bevels of a panel, the frame and caption of
// a group box, the border of a scroll box.
class PanelWidget : public QWidget {
public:
    PanelWidget(QWidget* parent) : QWidget(parent) {}
    // Set by PanelPeer after construction. Until then, and once the control is gone, paintEvent
    // draws nothing.
    ControlPeer* peer = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        const vcl::Control* control = peer ? peer->Control() : nullptr;
        if (!control) return;
        QPainter p(this);
        const QRect r = rect();
        if (const auto* panel = dynamic_cast<const vcl::Panel*>(control)) {
            const int bevel = Scaled(panel->BevelWidth());
            DrawBevel(p, r, panel->BevelOuter(), bevel);
            // The inner bevel starts inside the outer one and the border. At scale 1, a bevel
            // width of 1 and a border width of 2 give an inset of 3, or 2 when there is no outer
            // bevel.
            const int inset = (panel->BevelOuter() != bvNone ? bevel : 0) + Scaled(panel->BorderWidth());
            DrawBevel(p, r.adjusted(inset, inset, -inset, -inset), panel->BevelInner(), bevel);
            if (!panel->Caption().empty()) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(r, Qt::AlignCenter, Q(panel->Caption()));
            }
        } else if (dynamic_cast<const vcl::GroupBox*>(control)) {
            // The frame starts a little below the top edge so that its upper line runs behind the
            // caption. A lowered ring and a raised one, shifted by a pixel, together look like a
            // groove.
            const int top = Scaled(6);
            DrawBevel(p, r.adjusted(0, top, 0, 0), bvLowered, 1);
            DrawBevel(p, r.adjusted(1, top + 1, -1, -1), bvRaised, 1);
            const QString caption = Q(control->Caption());
            if (!caption.isEmpty()) {
                // boundingRect measures from the text's baseline, so its vertical position is of
                // no use here; only the left edge and the width are taken, and the box is set at
                // the top.
                const QRect text = p.fontMetrics().boundingRect(caption).translated(Scaled(8), 0);
                const QRect box(text.left() - Scaled(2), 0, text.width() + Scaled(4), p.fontMetrics().height());
                // Filling with the window colour erases the frame line behind the caption, with a
                // small margin on both sides.
                p.fillRect(box, palette().color(QPalette::Window));
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(box, Qt::AlignCenter, caption);
            }
        } else if (const auto* win = dynamic_cast<const vcl::WinControl*>(control); win && win->BorderStyle() == bsSingle) {
            DrawBevel(p, r, bvLowered, Scaled(2));
        }
    }
};

// The page frame under the tab row.
class PagesWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The frame begins at 22 while the tab row is 24 high (see ApplyBounds), so the row, a
        // child widget painted on top, overlaps the frame's upper edge by 2 scaled pixels.
        DrawBevel(p, rect().adjusted(0, Scaled(22), 0, 0), bvRaised, Scaled(2));
    }
};

}  // namespace

// Without a parent peer this gives null, and the new widget then has no Qt parent.
QWidget* ParentArea(ContainerPeer* parent) { return parent ? parent->ChildArea() : nullptr; }

// ---- labels ----

LabelPeer::LabelPeer(vcl::Control& label, ContainerPeer* parent)
    : ControlPeer(label, new QLabel(ParentArea(parent)), parent) {
    static_cast<QLabel*>(Widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this, QLabel would guess the format, and a caption that looks like HTML would be
    // rendered as markup.
    static_cast<QLabel*>(Widget())->setTextFormat(Qt::PlainText);
}

void LabelPeer::ApplyText() {
    static_cast<QLabel*>(Widget())->setText(Q(vcl::StripHotkey(Control()->Caption())));
    // The size of an auto-sized label depends on its text, so the bounds are computed again after
    // each change of text.
    ApplyBounds();
}

// An auto-sized label is as wide as its text.
void LabelPeer::ApplyBounds() {
    QRect r = ScaledRect(Control()->BoundsRect());
    const auto* label = dynamic_cast<const vcl::Label*>(Control());
    // The model's position stays; width and height both come from Qt's size hint, which replaces
    // the model's size for the widget only.
    if (label && label->AutoSize()) r.setSize(Widget()->sizeHint());
    Widget()->setGeometry(r);
}

// ---- containers ----

PanelPeer::PanelPeer(vcl::WinControl& control, ContainerPeer* parent)
    : ContainerPeer(control, new PanelWidget(ParentArea(parent)), parent) {
    static_cast<PanelWidget*>(Widget())->peer = this;
}

vcl::Color PanelPeer::DefaultColor() const { return clBtnFace; }

void PanelPeer::ApplyAppearance() {
    ContainerPeer::ApplyAppearance();
    // The bevels and the caption are painted from the control, so Qt cannot tell that they changed
    // and has to be asked for a repaint.
    Widget()->update();
}

// A sheet shows only as the active page of its page control. One that is visible in the model but
// not active, or that has no page control, is hidden.
void TabSheetPeer::ApplyVisible() {
    auto* sheet = static_cast<vcl::TabSheet*>(Control());
    const vcl::PageControl* pages = sheet->PageControl();
    Widget()->setVisible(sheet->Visible() && pages && pages->ActivePage() == sheet);
}

// A sheet's caption stands on the tab row, which belongs to the parent's peer, so a change of
// text, state or enabling refreshes the whole row there.
void TabSheetPeer::ApplyText() {
    if (auto* pages = dynamic_cast<PageControlPeer*>(ParentPeer())) pages->UpdateTabs();
}

void TabSheetPeer::ApplyState() { ApplyText(); }

void TabSheetPeer::ApplyEnabled() {
    PanelPeer::ApplyEnabled();
    ApplyText();
}

PageControlPeer::PageControlPeer(vcl::PageControl& control, ContainerPeer* parent)
    : ContainerPeer(control, new PagesWidget(ParentArea(parent)), parent), tabs_(new QTabBar(Widget())) {
    tabs_->setObjectName(QString::fromStdString(control.Name()) + "Tabs");
    // A click on a tab must not take the focus from the control that has it; the model decides
    // where the focus goes.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->installEventFilter(this);
    AddInputWidget(tabs_);
}

void PageControlPeer::ApplyBounds() {
    ContainerPeer::ApplyBounds();
    tabs_->setGeometry(0, 0, Widget()->width(), Scaled(24));
}

// Runs over all pages, also those without a tab, since a change of the active page hides one sheet
// and shows another. Pages that have no peer yet are skipped.
void PageControlPeer::ApplyState() {
    UpdateTabs();
    for (int i = 0; i < Pages()->PageCount(); ++i)
        if (auto* sheet = dynamic_cast<TabSheetPeer*>(PeerOf(*Pages()->Pages(i)))) sheet->ApplyVisible();
}

// Makes the tabs match the pages whose tab is visible. shown_ maps a tab's index to its page: with
// pages A, B and C and B's tab hidden, it holds A and C, so tab 1 is C.
void PageControlPeer::UpdateTabs() {
    vcl::PageControl* pages = Pages();
    if (!pages) return;
    shown_.clear();
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i)->TabVisible()) shown_.push_back(pages->Pages(i));
    // Adding, removing and selecting tabs here mirrors the model, so the tab bar must not report
    // it as a change of tab.
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > static_cast<int>(shown_.size())) tabs_->removeTab(tabs_->count() - 1);
    for (size_t i = 0; i < shown_.size(); ++i) {
        const QString caption = Q(shown_[i]->Caption());
        // Existing tabs are reused and given new text; tabs are added or removed just to make up
        // the difference in number.
        if (static_cast<int>(i) >= tabs_->count()) tabs_->addTab(caption);
        tabs_->setTabText(static_cast<int>(i), caption);
        tabs_->setTabEnabled(static_cast<int>(i), shown_[i]->Enabled());
    }
    const auto active = std::find(shown_.begin(), shown_.end(), pages->ActivePage());
    // When the active page has no visible tab, -1 asks for no selected tab.
    tabs_->setCurrentIndex(active == shown_.end() ? -1 : static_cast<int>(active - shown_.begin()));
}

// The tab bar never changes its tab by itself: a pick goes to the model, which may refuse it.
bool PageControlPeer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tabs_) return ContainerPeer::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // tabAt gives -1 beside the tabs, and such a press starts no action.
            const int index = tabs_->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index >= 0 && index < static_cast<int>(shown_.size())) {
                // The page is copied out first, because the action can sync the peers and refill
                // shown_ while it runs.
                vcl::TabSheet* page = shown_[static_cast<size_t>(index)];
                UserAction([page] { vcl::Application().SelectTab(*page); });
            }
            // Shows the outcome: the new tab if the model accepted it, the old one if it refused
            // or the action was held.
            UpdateTabs();
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        // Swallowed as well, because QTabBar would otherwise change its tab on the wheel without
        // asking the model.
        case QEvent::Wheel: return true;
        default: return false;
    }
}

// ---- splitters ----

SplitterPeer::SplitterPeer(vcl::Splitter& splitter, ContainerPeer* parent)
    : ControlPeer(splitter, new QWidget(ParentArea(parent)), parent) {
    Widget()->installEventFilter(this);
}

bool SplitterPeer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    // Only the mouse is read here: other events also come while the control is being destroyed.
    if (watched != Widget() || !mouse || !Control()) return ControlPeer::eventFilter(watched, event);
    auto* splitter = static_cast<vcl::Splitter*>(Control());
    // A splitter aligned to the top or bottom moves up and down, so its drag is read along y; the
    // others are read along x.
    const bool vertical = splitter->Align() == alTop || splitter->Align() == alBottom;
    // Global coordinates, because the splitter itself moves during the drag and a position within
    // it would shift along.
    const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
    const int at = static_cast<int>(vertical ? global.y() : global.x());
    switch (type) {
        case QEvent::MouseButtonPress: pressedAt_ = at; return true;
        case QEvent::MouseMove: {
            if (pressedAt_ < 0) return false;
            const int delta = Unscaled(at - pressedAt_);
            // A move too small to count in the model's units leaves pressedAt_ alone, so slow
            // movement adds up until it makes a step.
            if (delta != 0) {
                // MoveBy takes a step, not a total, so the next move is measured from here. With
                // moves to 110 and 125 after a press at 100, the steps at scale 1 are 10 and 15.
                pressedAt_ = at;
                UserAction([splitter, delta] { splitter->MoveBy(delta); });
            }
            return true;
        }
        default: pressedAt_ = -1; return true;
    }
}

// ---- buttons ----

namespace {

// Both kinds derive from QAbstractButton, which lets ButtonPeer treat them alike; ApplyText tests
// for the tool button where they differ.
QAbstractButton* NewButton(vcl::Control& button, QWidget* parent) {
    if (auto* speed = dynamic_cast<vcl::SpeedButton*>(&button)) {
        auto* tool = new QToolButton(parent);
        tool->setAutoRaise(speed->Flat());
        return tool;
    }
    return new QPushButton(parent);
}

}  // namespace

ButtonPeer::ButtonPeer(vcl::Control& button, ContainerPeer* parent)
    : ControlPeer(button, NewButton(button, ParentArea(parent)), parent) {
    QObject::connect(static_cast<QAbstractButton*>(Widget()), &QAbstractButton::clicked, this, [this] {
        // The control is read at the time of the click, and a button whose control is gone does
        // nothing.
        if (vcl::Control* c = Control()) UserAction([c] { vcl::Application().ClickControl(*c); });
    });
}

void ButtonPeer::ApplyText() {
    auto* button = static_cast<QAbstractButton*>(Widget());
    const QIcon glyph = GlyphOf(*Control());
    button->setIcon(glyph);
    button->setIconSize(QSize(Scaled(16), Scaled(16)));
    const std::string caption = Control()->Caption();
    // The hint stands in only when there is neither a glyph nor a caption, so that the button is
    // not left blank.
    button->setText(glyph.isNull() && caption.empty() ? Q(Control()->Hint()) : Q(caption));
    if (auto* tool = dynamic_cast<QToolButton*>(button)) {
        // Without a glyph the button shows text, which may be the hint; a glyph without a caption
        // stands alone; with both, the caption goes beside the glyph.
        const Qt::ToolButtonStyle style = glyph.isNull()   ? Qt::ToolButtonTextOnly
                                          : caption.empty() ? Qt::ToolButtonIconOnly
                                                            : Qt::ToolButtonTextBesideIcon;
        tool->setToolButtonStyle(style);
    }
}

void ButtonPeer::ApplyAppearance() {
    ControlPeer::ApplyAppearance();
    ApplyText();  // a new glyph or hint
}

RadioButtonPeer::RadioButtonPeer(vcl::RadioButton& button, ContainerPeer* parent)
    : ControlPeer(button, new QRadioButton(ParentArea(parent)), parent) {
    auto* radio = static_cast<QRadioButton*>(Widget());
    // Qt would otherwise uncheck the sibling buttons itself; which button of a group is checked
    // comes from the model.
    radio->setAutoExclusive(false);
    QObject::connect(radio, &QAbstractButton::clicked, this, [this] {
        // Qt has already checked the button when clicked arrives, so this first puts back the
        // model's state. The action then changes the model. setChecked emits no clicked signal, so
        // there is no loop.
        ApplyState();  // the model decides what is checked
        if (vcl::Control* c = Control()) UserAction([c] { vcl::Application().ClickControl(*c); });
    });
}

void RadioButtonPeer::ApplyText() { static_cast<QRadioButton*>(Widget())->setText(Q(Control()->Caption())); }

void RadioButtonPeer::ApplyState() {
    static_cast<QRadioButton*>(Widget())->setChecked(static_cast<vcl::RadioButton*>(Control())->Checked());
}

// ---- navigator ----

NavigatorPeer::NavigatorPeer(vcl::DBNavigator& navigator, ContainerPeer* parent)
    : ControlPeer(navigator, new QWidget(ParentArea(parent)), parent) {
    // The position in this list is the button's NavigateBtn value, since the loop below casts the
    // index to that type. The order must follow the enumeration.
    static const std::array<const char*, vcl::kNavigateButtonCount> symbols = {
        "|◀", "◀", "▶", "▶|", "+", "−", "▲", "✓", "✗", "↻"};
    for (int b = 0; b < vcl::kNavigateButtonCount; ++b) {
        auto* button = new QToolButton(Widget());
        button->setObjectName(QString::fromStdString(navigator.Name()) + "Button" + QString::number(b));
        button->setText(QString::fromUtf8(symbols[static_cast<size_t>(b)]));
        // Keeps the focus in the control being edited while the user clicks the navigator.
        button->setFocusPolicy(Qt::NoFocus);
        buttons_[static_cast<size_t>(b)] = button;
        const auto which = static_cast<vcl::NavigateBtn>(b);
        QObject::connect(button, &QToolButton::clicked, this, [this, which] {
            if (auto* nav = Navigator()) UserAction([nav, which] { nav->UserClick(which); });
        });
    }
}

void NavigatorPeer::ApplyBounds() {
    ControlPeer::ApplyBounds();
    vcl::DBNavigator* nav = Navigator();
    int shown = 0;
    for (int b = 0; b < vcl::kNavigateButtonCount; ++b) shown += nav->ButtonVisible(static_cast<vcl::NavigateBtn>(b));
    if (shown == 0) return;
    const int width = Widget()->width();
    int index = 0;
    for (int b = 0; b < vcl::kNavigateButtonCount; ++b) {
        QToolButton* button = buttons_[static_cast<size_t>(b)];
        const bool visible = nav->ButtonVisible(static_cast<vcl::NavigateBtn>(b));
        button->setVisible(visible);
        if (!visible) continue;
        // Both edges come from the full width, so rounding leaves no gaps and the last button ends
        // at the right edge. Three buttons in 100 pixels start at 0, 33 and 66 and are 33, 33 and
        // 34 wide.
        const int left = width * index / shown;
        const int right = width * (index + 1) / shown;
        button->setGeometry(left, 0, right - left, Widget()->height());
        ++index;
    }
}

void NavigatorPeer::ApplyState() {
    vcl::DBNavigator* nav = Navigator();
    for (int b = 0; b < vcl::kNavigateButtonCount; ++b) {
        const auto which = static_cast<vcl::NavigateBtn>(b);
        QToolButton* button = buttons_[static_cast<size_t>(b)];
        button->setEnabled(nav->ButtonEnabled(which));
        // Qt shows no tip for an empty text, so this also removes an earlier hint once ShowHint is
        // off.
        button->setToolTip(nav->ShowHint() ? Q(nav->ButtonHint(which)) : QString());
    }
    // The set of visible buttons can change with the state, and the remaining ones then share the
    // width anew.
    ApplyBounds();
}

}  // namespace vcl::qt
