// The common part of every peer: property application, the registries from controls and widgets
// to peers, and the children of containers.
#include "vcl/qt/Peer.h"

#include <QHash>
#include <algorithm>

#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"

namespace vcl::qt {

namespace {

// Two process-wide tables lead from a control, and from a widget, to the peer that joins them. A
// peer enters both when it is built, Init then pushes the control's properties into the widget,
// and later changes come through the Observation to Changed, which picks the matching Apply
// method. A container peer also answers a Children change by matching its child peers to the
// control's list. When the control goes first, ControlGone clears the pointer and has the widget
// deleted later, which takes the peer along as its QObject child.
QHash<const vcl::Control*, ControlPeer*>& ControlRegistry() {
    static QHash<const vcl::Control*, ControlPeer*> registry;
    return registry;
}

QHash<const QObject*, ControlPeer*>& WidgetRegistry() {
    static QHash<const QObject*, ControlPeer*> registry;
    return registry;
}

}  // namespace

ControlPeer* PeerOf(const vcl::Control& control) { return ControlRegistry().value(&control, nullptr); }

ControlPeer* PeerOfWidget(const QObject* widget) { return WidgetRegistry().value(widget, nullptr); }

ControlPeer::ControlPeer(vcl::Control& control, QWidget* widget, ContainerPeer* parent)
    : QObject(widget), control_(&control), widget_(widget), parent_(parent) {
    widget_->setObjectName(QString::fromStdString(control.Name()));
    widget_->setFocusPolicy(Qt::NoFocus);
    ControlRegistry().insert(&control, this);
    WidgetRegistry().insert(widget_, this);
    observation_ = std::make_unique<Observation>(
        control, [this](vcl::Change what) { Changed(what); }, [this] { ControlGone(); });
}

ControlPeer::~ControlPeer() {
    // Watching stops first, so that no change reaches a peer already being taken apart.
    observation_.reset();
    // Insert replaces the entry of a control, so a newer peer may hold it by now: a control moved
    // to another container gets its new peer while the old one still waits for deleteLater. Only
    // an own entry is removed.
    if (control_ && ControlRegistry().value(control_) == this) ControlRegistry().remove(control_);
    WidgetRegistry().remove(widget_);
    for (const QPointer<QWidget>& w : inputWidgets_)
        if (w) WidgetRegistry().remove(w.data());
}

void ControlPeer::AddInputWidget(QWidget* widget) {
    inputWidgets_.emplace_back(widget);
    WidgetRegistry().insert(widget, this);
}

// Kept out of the constructor because the Apply methods are virtual and would not reach a derived
// peer there. Visibility comes last, so the widget appears with its colours, place and text
// already set.
void ControlPeer::Init() {
    ApplyAppearance();
    ApplyBounds();
    ApplyEnabled();
    ApplyText();
    ApplyState();
    ApplyVisible();
}

void ControlPeer::Changed(vcl::Change what) {
    switch (what) {
        case vcl::Change::Bounds: ApplyBounds(); break;
        case vcl::Change::Text: ApplyText(); break;
        case vcl::Change::Enabled: ApplyEnabled(); break;
        case vcl::Change::Visible: ApplyVisible(); break;
        case vcl::Change::Appearance: ApplyAppearance(); break;
        case vcl::Change::State: ApplyState(); break;
        case vcl::Change::Focus:
        case vcl::Change::Children:
        case vcl::Change::Destroying: break;
        case vcl::Change::Repaint: widget_->update(); break;
    }
    // Runs for the changes without an Apply method too, such as Focus. Destroying does not come
    // this way from the Observation, which turns it into ControlGone.
    ScheduleSync();
}

void ControlPeer::ApplyBounds() { widget_->setGeometry(ScaledRect(control_->BoundsRect())); }

void ControlPeer::ApplyVisible() { widget_->setVisible(control_->Visible()); }

void ControlPeer::ApplyEnabled() { widget_->setEnabled(control_->Enabled()); }

void ControlPeer::ApplyAppearance() {
    const vcl::Control& c = *control_;
    widget_->setFont(ToQFont(c.Font()));
    QPalette palette = widget_->palette();
    const QColor background = ToQColor(c.Color(), ToQColor(DefaultColor()));
    if (background.isValid()) {
        palette.setColor(BackgroundRole(), background);
        widget_->setAutoFillBackground(true);
    }
    const QColor text = ToQColor(c.Font().Color, QColor(Qt::black));
    // Qt's widget kinds read different roles for their text (labels, edits, buttons), so all three
    // get the font's colour.
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget_->setPalette(palette);
    widget_->setToolTip(c.ShowHint() ? QString::fromStdString(c.Hint()) : QString());
    widget_->setCursor(ToQCursor(c.Cursor()));
}

// The control is being destroyed: nothing of it may be touched any more.
void ControlPeer::ControlGone() {
    if (ControlRegistry().value(control_) == this) ControlRegistry().remove(control_);
    // From here Control() answers null, which SyncChildren takes as a child that left.
    control_ = nullptr;
    Dispose();
}

void ControlPeer::Dispose() {
    widget_->hide();
    widget_->deleteLater();
}

// ---- containers ----

void ContainerPeer::Init() {
    ControlPeer::Init();
    SyncChildren();
}

void ContainerPeer::Changed(vcl::Change what) {
    if (what == vcl::Change::Children && Control()) SyncChildren();
    ControlPeer::Changed(what);
}

// Works in three passes: drop, create, stack. With peers for A, B, C and the control now listing
// C, A, D, the peer of B is dropped, one for D is created, and raising C, A, D in turn leaves D on
// top.
void ContainerPeer::SyncChildren() {
    // The cast also gives null for a null Control(), so a control that went away ends here.
    auto* container = dynamic_cast<vcl::WinControl*>(Control());
    if (!container) return;
    std::vector<vcl::Control*> now;
    for (int i = 0; i < container->ControlCount(); ++i) now.push_back(container->Controls(i));

    std::vector<Child> kept;
    for (Child& child : children_) {
        // The stored control may be gone, so it is compared only as an address. Asking the peer as
        // well keeps a new control at a reused address from inheriting the old peer.
        const bool stays = child.peer && child.peer->Control() == child.control &&
                           std::find(now.begin(), now.end(), child.control) != now.end();
        if (stays) {
            kept.push_back(child);
        } else if (child.peer) {
            child.peer->Widget()->hide();
            child.peer->Widget()->deleteLater();
        }
    }
    children_ = std::move(kept);
    for (vcl::Control* control : now) {
        const auto known = std::find_if(children_.begin(), children_.end(),
                                        [control](const Child& c) { return c.control == control; });
        if (known == children_.end()) children_.push_back({control, CreatePeer(*control, this)});
    }
    for (vcl::Control* control : now) {
        const auto it = std::find_if(children_.begin(), children_.end(),
                                     [control](const Child& c) { return c.control == control; });
        if (it != children_.end() && it->peer) it->peer->Widget()->raise();
    }
}

}  // namespace vcl::qt
