// Message boxes, the error report, the busy animation, the painting lock and the cursor in Qt.
#include "vcl/qt/QtDialogs.h"
#include "vcl/qt/FileDialogs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"

namespace vcl::qt {

namespace {

const char* kTitle = "FLX";

// One override cursor for the whole backend: the wait cursor while the busy animation runs,
// otherwise the cursor the program set.
struct CursorState {
    bool busy = false;
    vcl::Cursor chosen = vcl::Cursor::Default;
    bool overridden = false;
};

CursorState& Cursors() {
    static CursorState state;
    return state;
}

void ApplyCursor() {
    CursorState& c = Cursors();
    const vcl::Cursor wanted = c.busy ? vcl::Cursor::Wait : c.chosen;
    if (wanted == vcl::Cursor::Default) {
        if (c.overridden) QApplication::restoreOverrideCursor();
        c.overridden = false;
    } else if (c.overridden) {
        QApplication::changeOverrideCursor(QCursor(ToQCursor(wanted)));
    } else {
        QApplication::setOverrideCursor(QCursor(ToQCursor(wanted)));
        c.overridden = true;
    }
}

int Ask(QMessageBox::Icon icon, const std::string& text, const char* name, bool yesNo) {
    QMessageBox box(icon, kTitle, QString::fromStdString(text), QMessageBox::NoButton, DialogParent());
    box.setObjectName(name);
    QPushButton* yes = nullptr;
    if (yesNo) {
        yes = box.addButton("Sim", QMessageBox::YesRole);
        QPushButton* no = box.addButton("Não", QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        box.setDefaultButton(box.addButton("OK", QMessageBox::AcceptRole));
    }
    ExecModal(box);
    return yesNo && box.clickedButton() == yes ? vcl::mrYes : vcl::mrNo;
}

}  // namespace

QWidget* DialogParent() {
    if (QWidget* active = QApplication::activeModalWidget()) return active;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return MainWindow();
}

int ExecModal(QDialog& dialog) {
    const QPointer<QWidget> previous =
        dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
    // A dialog shown while the busy animation runs is answered with the normal cursor.
    const bool busy = Cursors().busy;
    Cursors().busy = false;
    ApplyCursor();
    const int result = dialog.exec();
    Cursors().busy = busy;
    ApplyCursor();
    // Once the dialog's own window is gone (its hiding may hand the activation elsewhere).
    QTimer::singleShot(0, [previous] {
        if (previous && previous->isVisible() && !QApplication::activeModalWidget()) {
            previous->activateWindow();
            ScheduleSync();
        }
    });
    return result;
}

// ---- messages ----

void QtDialogs::ShowMessage(const std::string& text) { Ask(QMessageBox::Information, text, "flxMessage", false); }

int QtDialogs::Confirm(const std::string& text) { return Ask(QMessageBox::Question, text, "flxConfirm", true); }

void QtDialogs::ShowError(const std::string& text) { Ask(QMessageBox::Critical, text, "flxError", false); }

// ---- busy animation ----

BusyBox::BusyBox(QWidget* parent) : QWidget(parent, parent ? Qt::Widget : Qt::ToolTip) {
    setObjectName("flxBusy");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(Scaled(180), Scaled(64));
    timer_.setInterval(80);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        ++frames_;
        update();
    });
}

void BusyBox::SetKind(int kind) {
    text_ = kind == 6 ? "Carregando..." : kind == 1 ? "Gravando..." : "Aguarde...";
    update();
}

void BusyBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(QColor(255, 255, 225));
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 6, 6);
    const int d = height() - Scaled(24);
    const QRect arc(Scaled(12), Scaled(12), d, d);
    p.setPen(QPen(QColor(0, 120, 215), Scaled(4)));
    p.drawArc(arc, -(frames_ % 12) * 30 * 16, 270 * 16);
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(arc.right() + Scaled(12), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

// The timer runs only while the box is shown, so that a hidden box wakes nobody.
void BusyBox::showEvent(QShowEvent*) {
    frames_ = 0;
    timer_.start();
}

void BusyBox::hideEvent(QHideEvent*) { timer_.stop(); }

QtBusyIndicator::~QtBusyIndicator() { delete widget_.data(); }

void QtBusyIndicator::Show(int kind) {
    if (depth_++ == 0) {
        QWidget* over = MainWindow();
        if (!widget_ || widget_->parentWidget() != over) {
            delete widget_.data();
            widget_ = new BusyBox(over);
        }
        const QRect area = over ? over->rect() : QRect(QPoint(0, 0), widget_->size());
        widget_->move(area.center() - widget_->rect().center());
        Cursors().busy = true;
        ApplyCursor();
    }
    widget_->SetKind(kind);
    widget_->show();
    widget_->raise();
    widget_->repaint();
    // Paint now, before the work starts; what the user types waits until it is done.
    const UserActionsHeld held;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtBusyIndicator::Hide() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (widget_) widget_->hide();
    Cursors().busy = false;
    ApplyCursor();
}

// ---- painting lock and cursor ----

void QtScreen::LockPainting() {
    if (depth_++ > 0) return;
    // The main window's screens area, not the whole window: the busy box above it keeps turning.
    if (QMainWindow* window = MainWindow())
        locked_ = window->centralWidget() ? window->centralWidget() : window;
    else
        locked_ = QApplication::activeWindow();
    if (locked_) locked_->setUpdatesEnabled(false);
}

void QtScreen::UnlockPainting() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (locked_) locked_->setUpdatesEnabled(true);
    locked_ = nullptr;
}

void QtScreen::SetCursor(vcl::Cursor cursor) {
    cursor_ = cursor;
    Cursors().chosen = cursor;
    ApplyCursor();
}

void InstallQtDialogs() {
    vcl::SetDialogs(std::make_shared<QtDialogs>());
    vcl::SetSearchDialogs(std::make_shared<QtSearchDialogs>());
    vcl::SetBusyIndicator(std::make_shared<QtBusyIndicator>());
    vcl::SetScreen(std::make_shared<QtScreen>());
    vcl::SetFileDialogs(std::make_shared<QtFileDialogs>());
}

}  // namespace vcl::qt
