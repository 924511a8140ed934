// Forms in Qt: the client area that holds the form's controls, and the window around it — a child
// window of the MDI main window, or a dialog (modal or not).
#pragma once
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "vcl/controls/Form.h"
#include "vcl/qt/Peer.h"

namespace vcl::qt {

// The client area: sized from the form's description, and telling when the user resized it.
class FormView : public QWidget {
public:
    explicit FormView(QWidget* parent = nullptr) : QWidget(parent) {}
    QSize sizeHint() const override { return hint_; }
    // The size the form asks for; resizes the area to it unless `resize` is false (the window
    // around it decides, being maximized, or has just resized it).
    void SetHint(const QSize& size, bool resize = true);
    std::function<void(const QSize&)> OnUserResize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize hint_;
    bool applying_ = false;
};

class FormPeer : public ContainerPeer {
public:
    FormPeer(vcl::Form& form, FormView* view);
    vcl::Form* Form() const { return static_cast<vcl::Form*>(Control()); }
    FormView* View() const { return view_; }
    // The window that holds the client area.
    virtual QWidget* Frame() const = 0;

protected:
    void ApplyBounds() override;
    void ApplyVisible() override;
    void ApplyText() override;
    void ApplyEnabled() override {}
    vcl::Color DefaultColor() const override { return clBtnFace; }
    // The window placed and sized for the form.
    virtual void PlaceFrame() = 0;
    // The window's size belongs to its area for now (maximized or minimized), not to the form.
    virtual bool FrameSizedByArea() const { return false; }
    // Moves the window to the form's place, unless the form is still where it was when the window
    // was last placed or moved: a move the form could not follow (during a server call) stays.
    void MoveFrameToForm(QWidget& frame);
    // The user or the window system moved or resized the window: the form takes the new bounds,
    // as a user action (none starts during a server call; the window keeps its place then).
    void FrameMoved(const QPoint& position);
    void ClientResized(const QSize& size);
    // The user asked to close the window: the form decides.
    void UserClose();
    // The frame's events this peer watches; compared by address only, since they also come while
    // the frame is being destroyed.
    bool IsFrame(const QObject* watched) const { return watched == frameObject_; }
    QObject* frameObject_ = nullptr;
    bool applying_ = false;

private:
    FormView* view_;
    std::optional<QPoint> placed_;
};

// A child window of the MDI main window.
class MdiFormPeer : public FormPeer {
public:
    MdiFormPeer(vcl::Form& form, QMdiArea& area);
    QWidget* Frame() const override { return sub_; }
    QMdiSubWindow* SubWindow() const { return sub_; }

protected:
    void ApplyState() override;
    void ApplyVisible() override;
    void PlaceFrame() override;
    bool FrameSizedByArea() const override;
    void Dispose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The form takes the window's maximized state and size, as from the user: the area shows a
    // new window maximized beside a maximized one, while the model is still showing it.
    void TakeFrameState();

    QPointer<QMdiSubWindow> sub_;
};

// A form in a dialog window: modal while the form's modal run lasts, otherwise a window of its own.
class DialogFormPeer : public FormPeer {
public:
    // Destroy it by deleting its Frame, which holds the client area and with it this peer.
    DialogFormPeer(vcl::Form& form, QWidget* parentWindow, bool modal);
    QWidget* Frame() const override { return dialog_; }
    // Runs the dialog modally until the form's modal result is set or the form goes away.
    void Exec();

protected:
    void ApplyState() override;
    void ApplyVisible() override;
    void PlaceFrame() override;
    void Dispose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndIfDone();
    QPointer<QDialog> dialog_;
    bool modal_ = false;
};

}  // namespace vcl::qt
