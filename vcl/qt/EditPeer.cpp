// Edits: the line shows the model's text and selection; a mouse click or drag places the model's
// cursor; the context menu runs the model's clipboard commands; the optional arrows step the
// value as Up and Down would. Positions cross as characters to the model, UTF-16 units to Qt.
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "vcl/Application.h"
#include "vcl/controls/MaskEdit.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Controls.h"
#include "vcl/qt/Looks.h"
#include "vcl/qt/TextPositions.h"

namespace vcl::qt {

EditPeer::EditPeer(vcl::Edit& edit, ContainerPeer* parent, bool upDown)
    : ControlPeer(edit, new QWidget(ParentArea(parent)), parent), line_(new QLineEdit(Widget())) {
    line_->setObjectName(QString::fromStdString(edit.Name()));
    Widget()->setObjectName(QString::fromStdString(edit.Name()) + "Box");
    // Only the model changes the text: Qt's own editing, pasting and input methods stay out.
    line_->setFocusPolicy(Qt::ClickFocus);
    line_->setContextMenuPolicy(Qt::DefaultContextMenu);
    line_->setAcceptDrops(false);
    line_->setAttribute(Qt::WA_InputMethodEnabled, false);
    line_->installEventFilter(this);
    AddInputWidget(line_);

    auto* layout = new QHBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(line_);
    if (!upDown) return;
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    for (const auto& [text, key] : {std::pair{"▲", VK_UP}, std::pair{"▼", VK_DOWN}}) {
        auto* arrow = new QToolButton(Widget());
        arrow->setObjectName(line_->objectName() + (key == VK_UP ? "Up" : "Down"));
        arrow->setText(QString::fromUtf8(text));
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setFixedWidth(Scaled(16));
        arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        QFont small = arrow->font();
        small.setPixelSize(Scaled(6));
        arrow->setFont(small);
        const vcl::Word code = key;
        QObject::connect(arrow, &QToolButton::clicked, this, [this, code] { Step(code); });
        arrows->addWidget(arrow);
    }
    layout->addLayout(arrows);
}

void EditPeer::Step(vcl::Word key) {
    vcl::Edit* edit = TheEdit();
    if (!edit) return;
    UserAction([edit, key] {
        if (!edit->Focused()) edit->SetFocus();
        if (edit->Focused()) vcl::Application().PressKey(key);
    });
}

void EditPeer::ApplyText() {
    vcl::Edit* edit = TheEdit();
    const auto* masked = dynamic_cast<const vcl::MaskEdit*>(edit);
    const QString text = QString::fromStdString(masked ? masked->EditText() : edit->Text());
    applying_ = true;
    if (line_->text() != text) line_->setText(text);
    line_->setReadOnly(edit->ReadOnly());
    const int start = Utf16Position(text, edit->SelStart());
    if (edit->SelLength() > 0)
        line_->setSelection(start, Utf16Position(text, edit->SelStart() + edit->SelLength()) - start);
    else
        line_->setCursorPosition(start);
    applying_ = false;
}

void EditPeer::ApplyAppearance() {
    ControlPeer::ApplyAppearance();
    line_->setFrame(TheEdit()->BorderStyle() == bsSingle);
}

// A disabled edit keeps its colour; its text is greyed, as the desktop shows it.
void EditPeer::ApplyEnabled() { Widget()->setEnabled(TheEdit()->Enabled()); }

// The selection the user made with the mouse becomes the model's at once, so that keys typed
// right after the click go where it was made.
void EditPeer::TakeSelection() {
    vcl::Edit* edit = TheEdit();
    if (!edit || !edit->Focused() || applying_) return;
    const QString text = line_->text();
    const int start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    const int end = line_->hasSelectedText() ? line_->selectionEnd() : start;
    edit->SetSelStart(CharacterPosition(text, start));
    edit->SetSelLength(CharacterPosition(text, end) - CharacterPosition(text, start));
}

// Cut, copy, paste and select-all of the model, enabled as they would act.
void EditPeer::ShowMenu(const QPoint& globalPosition) {
    vcl::Edit* edit = TheEdit();
    if (!edit) return;
    const bool selection = edit->SelLength() > 0;
    const bool writable = !edit->ReadOnly() && edit->Enabled();
    QMenu menu(line_);
    menu.setObjectName(line_->objectName() + "Menu");
    const auto add = [&](const char* caption, const char* keys, bool enabled, void (vcl::Edit::*command)()) {
        QAction* action = menu.addAction(QString::fromUtf8(caption));
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, this, [this, command] {
            if (vcl::Edit* e = TheEdit()) UserAction([e, command] { (e->*command)(); });
        });
    };
    add("Recor&tar", "Ctrl+X", selection && writable, &vcl::Edit::CutToClipboard);
    add("&Copiar", "Ctrl+C", selection, &vcl::Edit::CopyToClipboard);
    add("C&olar", "Ctrl+V", writable, &vcl::Edit::PasteFromClipboard);
    menu.addSeparator();
    add("Selecionar &tudo", "Ctrl+A", !line_->text().isEmpty(), &vcl::Edit::SelectAll);
    menu.exec(globalPosition);
}

bool EditPeer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != line_) return ControlPeer::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Pasting with the middle button would change the text behind the model's back.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) return true;
            return false;
        case QEvent::MouseButtonRelease:
            line_->event(event);  // Qt places its cursor first
            TakeSelection();
            return true;
        case QEvent::ContextMenu:
            ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::InputMethod: return true;
        default: return false;
    }
}

}  // namespace vcl::qt
