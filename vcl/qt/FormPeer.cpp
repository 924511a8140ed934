// Forms as MDI child windows and as dialogs.
#include "vcl/qt/FormPeer.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "vcl/Application.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"
#include "vcl/qt/QtDialogs.h"

namespace vcl::qt {

namespace {

// Marks a change that comes from the model, so that the window's own events do not echo it back.
class Applying {
public:
    // Keeping the old value makes nested guards work: when an inner guard ends inside an outer
    // one, the flag stays set until the outer one ends too.
    explicit Applying(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Applying() { flag_ = old_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Qt's states are flags that can be set together. A window minimized while maximized carries both,
// and testing minimized first reports it as minimized.
vcl::WindowState StateOf(Qt::WindowStates states) {
    return (states & Qt::WindowMinimized) ? vcl::wsMinimized : (states & Qt::WindowMaximized) ? vcl::wsMaximized : vcl::wsNormal;
}

}  // namespace

// ---- client area ----

void FormView::SetHint(const QSize& size, bool resizeToIt) {
    // The guard mutes a resize event that resize() delivers at once. Qt holds back the event of a
    // hidden widget until it is shown, after the guard has ended; the comparison with hint_ in
    // resizeEvent catches that one.
    Applying applying(applying_);
    hint_ = size;
    updateGeometry();
    if (resizeToIt) resize(size);
}

void FormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a size that differs from the hint counts as the user's. hint_ is therefore set before
    // resize() in SetHint.
    if (!applying_ && OnUserResize && event->size() != hint_) OnUserResize(event->size());
}

// ---- forms ----

FormPeer::FormPeer(vcl::Form& form, FormView* view) : ContainerPeer(form, view, nullptr), view_(view) {
    view->OnUserResize = [this](const QSize& size) { ClientResized(size); };
}

void FormPeer::ApplyBounds() {
    const vcl::Rect client = Form()->ClientRect();
    // The window moved or resized itself and the form is following it: nothing to give back.
    const bool following = applying_;
    // `following` has to be read before this guard sets the flag, or every call would look like
    // one that follows the window.
    Applying applying(applying_);
    // The hint is stored even when the area is not resized, so that a later adjustSize() starts
    // from the form's current size.
    view_->SetHint(QSize(Scaled(client.Width()), Scaled(client.Height())), !following && !FrameSizedByArea());
    if (!following && !FrameSizedByArea()) PlaceFrame();
}

void FormPeer::MoveFrameToForm(QWidget& frame) {
    // placed_ holds scaled pixels, as the window does. If the form stays at (10, 20) while only
    // its size changes, the wanted point equals placed_ and the window is left where it is.
    const QPoint wanted(Scaled(Form()->Left()), Scaled(Form()->Top()));
    if (placed_ == wanted) return;
    placed_ = wanted;
    frame.move(wanted);
}

void FormPeer::ApplyVisible() {
    // Showing a window can move it, resize it or change its state. With the flag set, FrameMoved
    // and ClientResized ignore those events.
    Applying applying(applying_);
    Frame()->setVisible(Form()->Visible());
}

void FormPeer::ApplyText() { Frame()->setWindowTitle(QString::fromStdString(Form()->Caption())); }

void FormPeer::FrameMoved(const QPoint& position) {
    vcl::Form* form = Form();
    if (applying_ || !form) return;
    const int left = Unscaled(position.x());
    const int top = Unscaled(position.y());
    // The comparison is in the model's units, so a pixel move that rounds to the same place starts
    // no user action. The guard below makes an ApplyBounds that runs within SetBounds see the form
    // as following, and leave the window alone.
    if (left != form->Left() || top != form->Top()) {
        Applying applying(applying_);
        UserAction([&] { form->SetBounds(left, top, form->Width(), form->Height()); });
    }
    // The place the form now has counts as given, whether it followed the move or not.
    placed_ = QPoint(Scaled(form->Left()), Scaled(form->Top()));
}

void FormPeer::ClientResized(const QSize& size) {
    vcl::Form* form = Form();
    if (applying_ || !form) return;
    // The view covers the client area only, while the form's width and height include its frame.
    // The frame constants are in the model's units and so are added after unscaling.
    const int width = Unscaled(size.width()) + vcl::Form::kFrameWidth;
    const int height = Unscaled(size.height()) + vcl::Form::kFrameHeight;
    if (width != form->Width() || height != form->Height()) {
        Applying applying(applying_);
        UserAction([&] { form->SetBounds(form->Left(), form->Top(), width, height); });
    }
}

void FormPeer::UserClose() {
    if (vcl::Form* form = Form()) UserAction([form] { form->Close(); });
}

// ---- MDI child windows ----

MdiFormPeer::MdiFormPeer(vcl::Form& form, QMdiArea& area) : FormPeer(form, new FormView) {
    sub_ = area.addSubWindow(View());
    // The plain address is kept beside the QPointer because the QPointer is cleared once
    // destruction begins, while events of the frame can still arrive.
    frameObject_ = sub_;
    sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    sub_->setObjectName(QString::fromStdString(form.Name()) + "Window");
    sub_->installEventFilter(this);
    QObject::connect(sub_, &QMdiSubWindow::windowStateChanged, this,
                     [this](Qt::WindowStates, Qt::WindowStates now) {
                         vcl::Form* f = Form();
                         if (applying_ || !f) return;
                         const vcl::WindowState state = StateOf(now);
                         if (state != f->WindowState()) UserAction([f, state] { f->SetWindowState(state); });
                     });
}

void MdiFormPeer::PlaceFrame() {
    if (!sub_) return;
    // adjustSize() works from the view's size hint, so ApplyBounds sets the hint before it calls
    // this.
    sub_->adjustSize();
    MoveFrameToForm(*sub_);
}

void MdiFormPeer::ApplyVisible() {
    FormPeer::ApplyVisible();
    // What the window did while it was shown counted as the model's own change and went unheard;
    // once the model is done, the form catches up with the maximized state the area chose.
    if (sub_ && sub_->isVisible() && sub_->isMaximized())
        QTimer::singleShot(0, this, [this] { TakeFrameState(); });
}

void MdiFormPeer::TakeFrameState() {
    vcl::Form* form = Form();
    // This runs from a timer, so everything is checked again: by now the form may be gone, or the
    // window hidden or restored.
    if (!form || !sub_ || !sub_->isVisible() || !sub_->isMaximized()) return;
    if (form->WindowState() != wsMaximized) UserAction([form] { form->SetWindowState(wsMaximized); });
    // The resize that came with maximizing was dropped while applying_ was set, so the size is
    // passed on here by hand. The window is still maximized, so ApplyBounds does not size it back.
    ClientResized(View()->size());
}

bool MdiFormPeer::FrameSizedByArea() const { return sub_ && (sub_->isMaximized() || sub_->isMinimized()); }

// The state-change signal finds the form in the state already; the resize that follows is the
// form's to take, so it is not marked as the model's own change.
void MdiFormPeer::ApplyState() {
    if (!sub_) return;
    switch (Form()->WindowState()) {
        case wsMinimized:
            if (!sub_->isMinimized()) sub_->showMinimized();
            break;
        case wsMaximized:
            if (!sub_->isMaximized()) sub_->showMaximized();
            break;
        case wsNormal:
            if (sub_->isMinimized() || sub_->isMaximized()) sub_->showNormal();
            break;
    }
    ScheduleSync();
}

bool MdiFormPeer::eventFilter(QObject* watched, QEvent* event) {
    if (IsFrame(watched)) {
        if (event->type() == QEvent::Close && Form()) {
            // Ignoring the event and returning true keep the window open until the form has
            // decided. Once the form is gone, a close takes Qt's normal course.
            event->ignore();
            UserClose();
            return true;
        }
        // The place of a minimized or maximized window is the area's choice; taking it would
        // overwrite the form's own left and top.
        if (event->type() == QEvent::Move && !sub_->isMinimized() && !sub_->isMaximized())
            FrameMoved(sub_->pos());
    }
    return FormPeer::eventFilter(watched, event);
}

void MdiFormPeer::Dispose() {
    if (!sub_) return;
    sub_->hide();
    // Deletion waits for the event loop, so a handler of this window that is still running can
    // finish first.
    sub_->deleteLater();
}

// ---- dialogs ----

DialogFormPeer::DialogFormPeer(vcl::Form& form, QWidget* parentWindow, bool modal)
    : FormPeer(form, new FormView), modal_(modal) {
    dialog_ = new QDialog(parentWindow);
    frameObject_ = dialog_;
    dialog_->setModal(modal);
    dialog_->setObjectName(QString::fromStdString(form.Name()) + "Window");
    auto* layout = new QVBoxLayout(dialog_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View());
    dialog_->installEventFilter(this);
}

void DialogFormPeer::PlaceFrame() {
    if (!dialog_) return;
    dialog_->adjustSize();
    // A dialog with a parent window is left for Qt to place; only one without a parent goes to the
    // form's own position.
    if (!dialog_->parentWidget()) MoveFrameToForm(*dialog_);
}

void DialogFormPeer::ApplyVisible() {
    if (modal_) return;  // the modal run shows and ends the dialog
    FormPeer::ApplyVisible();
}

void DialogFormPeer::ApplyState() { EndIfDone(); }

void DialogFormPeer::Exec() {
    const vcl::Form* form = Form();
    // The form may have set its result or hidden itself before the run starts. EndIfDone would
    // then have acted already, and nothing would be left to end the dialog.
    if (dialog_ && form && form->Modal() && form->ModalResult() == mrNone && form->Visible()) ExecModal(*dialog_);
}

void DialogFormPeer::EndIfDone() {
    if (!modal_ || !dialog_) return;
    const vcl::Form* form = Form();
    // The 0 carries no meaning: the outcome stays in the form's ModalResult, and done() only
    // closes the dialog.
    if (!form || !form->Modal() || form->ModalResult() != mrNone || !form->Visible()) dialog_->done(0);
}

bool DialogFormPeer::eventFilter(QObject* watched, QEvent* event) {
    if (IsFrame(watched) && event->type() == QEvent::Close && Form()) {
        event->ignore();
        UserClose();
        return true;
    }
    return FormPeer::eventFilter(watched, event);
}

void DialogFormPeer::Dispose() {
    if (!dialog_) return;
    // done() comes first so that a modal run still in progress ends before the dialog is hidden
    // and deleted.
    dialog_->done(0);
    dialog_->hide();
    dialog_->deleteLater();
}

}  // namespace vcl::qt
