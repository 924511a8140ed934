// Peers: the Qt widget that draws one control. A peer applies the control's properties when they
// change and goes away with its control; a container peer keeps peers for the control's children.
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/controls/Control.h"
#include "vcl/qt/Observation.h"

namespace vcl::qt {

class ContainerPeer;

class ControlPeer : public QObject {
public:
    // The peer belongs to its widget, which it deletes when the control goes away.
    ControlPeer(vcl::Control& control, QWidget* widget, ContainerPeer* parent);
    ~ControlPeer() override;

    // The control, or nullptr once it went away.
    vcl::Control* Control() const { return control_; }
    QWidget* Widget() const { return widget_; }
    ContainerPeer* ParentPeer() const { return parent_; }
    // The widget that holds Qt's focus while the control has the platform's focus.
    virtual QWidget* FocusWidget() const { return widget_; }

    // Applies every property; the factory calls it once the peer is built.
    virtual void Init();

protected:
    virtual void Changed(vcl::Change what);
    virtual void ApplyBounds();
    virtual void ApplyVisible();
    virtual void ApplyEnabled();
    virtual void ApplyText() {}
    virtual void ApplyAppearance();
    virtual void ApplyState() {}
    // Colours: the background role a kind fills with the control's colour, and its default.
    virtual QPalette::ColorRole BackgroundRole() const { return QPalette::Window; }
    virtual vcl::Color DefaultColor() const { return clNone; }
    void ControlGone();
    // Takes the widgets away once the control is gone (later: an event of theirs may be running).
    virtual void Dispose();
    // Another widget of this peer that takes input for the control (an edit's line, say).
    void AddInputWidget(QWidget* widget);

private:
    vcl::Control* control_;
    QWidget* widget_;
    ContainerPeer* parent_;
    std::vector<QPointer<QWidget>> inputWidgets_;
    std::unique_ptr<Observation> observation_;
};

class ContainerPeer : public ControlPeer {
public:
    using ControlPeer::ControlPeer;
    void Init() override;
    // Where the children's widgets go.
    virtual QWidget* ChildArea() const { return Widget(); }

protected:
    void Changed(vcl::Change what) override;
    // Creates peers for new children, drops those of children that left, and stacks them in the
    // children's order (the later on top).
    void SyncChildren();

private:
    struct Child {
        vcl::Control* control;
        QPointer<ControlPeer> peer;
    };
    std::vector<Child> children_;
};

// A factory for a control kind of its own (a component of the suite, say): returns nullptr for
// controls it does not draw. Registered factories are asked before the built-in kinds.
using PeerFactory = std::function<ControlPeer*(vcl::Control& control, ContainerPeer* parent)>;
void AddPeerFactory(PeerFactory factory);
// Builds and initialises the peer of a control under `parent` (nullptr for a form).
ControlPeer* CreatePeer(vcl::Control& control, ContainerPeer* parent);

// The peer drawing a control, or nullptr; and the peer a widget belongs to.
ControlPeer* PeerOf(const vcl::Control& control);
ControlPeer* PeerOfWidget(const QObject* widget);

}  // namespace vcl::qt
