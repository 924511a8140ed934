// The backend's state: the main window and the form windows, the input filter, the user-action
// wrapper and the sync that brings Qt's windows, menus and focus in line with the model.
#include "vcl/qt/Backend.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QClipboard>
#include <QTimer>
#include <memory>
#include <vector>

#include "vcl/Application.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Utf8.h"
#include "vcl/qt/FormPeer.h"
#include "vcl/qt/Keys.h"
#include "vcl/qt/Looks.h"
#include "vcl/qt/MainWindow.h"
#include "vcl/qt/QtDialogs.h"
#include "vcl/qt/QtPrinting.h"

namespace vcl::qt {

namespace {

// Keys, and the focus the user gives a widget, become user actions of the model.
class InputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter is installed on the application, so it sees an event before the widget does.
    // Returning true consumes the event; returning false lets Qt deliver it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void Key(const QKeyEvent& event);
};

struct BackendState {
    // A QPointer turns null when Qt deletes its object, so a deleted window reads as no window
    // instead of leaving a dangling pointer.
    QPointer<MainWindowPeer> mainWindow;
    std::vector<QPointer<FormPeer>> forms;
    GlyphProvider glyphs;
    InputFilter* filter = nullptr;
    bool syncPending = false;
    bool syncing = false;
    // A count and not a flag, because guards can nest: user actions run again once the last guard
    // is gone.
    int holds = 0;
};

BackendState& State() {
    static BackendState state;
    return state;
}

// Text a key types, unless Ctrl or Alt make it a command.
bool TypesText(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString text = event.text();
    // Control characters are no text: Enter gives 13 and Backspace 8, so both go on as key
    // strokes, while a space (32) still counts as typed text.
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

// Text goes to the model as a key stroke if CharOfKey gives the same single character for that
// stroke, and as bare text otherwise. Keys that type nothing go as strokes, provided TranslateKey
// knows them.
void InputFilter::Key(const QKeyEvent& event) {
    const std::optional<vcl::KeyStroke> stroke = TranslateKey(event.key(), event.modifiers());
    if (TypesText(event)) {
        const std::string text = event.text().toStdString();
        const std::u32string chars = vcl::utf8::Decode(text);
        // The key's own code where the character is the one that key types; otherwise the
        // character alone, as a key no layout key types.
        if (stroke && chars.size() == 1 && vcl::CharOfKey(stroke->key, stroke->shift) == chars[0]) {
            UserAction([&] { vcl::Application().PressKey(stroke->key, stroke->shift); });
        } else {
            UserAction([&] { vcl::Application().TypeText(text); });
        }
        return;
    }
    // Shift, Ctrl and Alt pressed alone start no action; they reach the model as the shift state
    // of the key pressed with them.
    if (stroke && stroke->key != VK_SHIFT && stroke->key != VK_CONTROL && stroke->key != VK_MENU)
        UserAction([&] { vcl::Application().PressKey(stroke->key, stroke->shift); });
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            ControlPeer* peer = PeerOfWidget(watched);
            if (!peer || !peer->Control()) return false;
            // The model moves the focus itself, so Qt never learns that the keyboard is in use;
            // told so, the style draws the focus frame where it belongs (on the tab row, a button).
            peer->Widget()->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            Key(*static_cast<QKeyEvent*>(event));
            return true;
        }
        case QEvent::FocusIn: {
            ControlPeer* peer = PeerOfWidget(watched);
            if (!peer || !peer->Control()) return false;
            auto* control = dynamic_cast<vcl::WinControl*>(peer->Control());
            const bool byUser = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            if (byUser && control && !control->Focused())
                UserAction([control] { vcl::Application().UserFocus(*control); });
            else
                ScheduleSync();
            return false;
        }
        default: return false;
    }
}

// The system's clipboard, as text.
class QtClipboard : public vcl::IClipboard {
public:
    std::string Text() const override { return QGuiApplication::clipboard()->text().toStdString(); }
    void SetText(const std::string& text) override { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }
};

bool IsOwnedForm(vcl::Component& component) {
    auto* form = dynamic_cast<vcl::Form*>(&component);
    return form != nullptr;
}

void CollectForms(vcl::Component& owner, std::vector<vcl::Form*>& forms) {
    for (int i = 0; i < owner.ComponentCount(); ++i) {
        vcl::Component* c = owner.Components(i);
        if (IsOwnedForm(*c)) forms.push_back(static_cast<vcl::Form*>(c));
        // Controls own no forms; forms and plain components may.
        if (IsOwnedForm(*c) || !dynamic_cast<vcl::Control*>(c)) CollectForms(*c, forms);
    }
}

// Windows for forms shown since the last sync (modal forms get theirs from the modal loop).
void DiscoverForms() {
    BackendState& state = State();
    vcl::Form* mainForm = vcl::Application().MainForm();
    if (mainForm && mainForm->Visible() && !state.mainWindow) state.mainWindow = new MainWindowPeer(*mainForm);
    std::vector<vcl::Form*> forms;
    CollectForms(vcl::Application(), forms);
    // Drops entries whose window Qt has deleted (null pointer) or whose form is gone (null Form())
    // before new ones are added.
    std::erase_if(state.forms, [](const QPointer<FormPeer>& p) { return !p || !p->Form(); });
    for (vcl::Form* form : forms) {
        // The main form got its window above. The PeerOf test keeps a form from getting a second
        // window at the next sync.
        if (form == mainForm || !form->Visible() || form->Modal() || PeerOf(*form)) continue;
        FormPeer* peer = nullptr;
        if (form->FormStyle() == fsMDIChild && state.mainWindow)
            peer = new MdiFormPeer(*form, *state.mainWindow->Area());
        else
            peer = new DialogFormPeer(*form, state.mainWindow, false);
        peer->Init();
        state.forms.emplace_back(peer);
    }
}

// Falls back to the form's view when there is no active control or that control has no peer. Null
// means the form has no window yet, and SyncNow then leaves the focus alone.
QWidget* FocusTargetOf(vcl::Form& form) {
    auto* peer = dynamic_cast<FormPeer*>(PeerOf(form));
    if (!peer) return nullptr;
    if (vcl::WinControl* control = form.ActiveControl())
        if (ControlPeer* focused = PeerOf(*control)) return focused->FocusWidget();
    return peer->View();
}

void RunModal(vcl::Form& form) {
    QWidget* parent = QApplication::activeWindow();
    if (!parent) parent = State().mainWindow;
    auto* peer = new DialogFormPeer(form, parent, true);
    peer->Init();
    // Exec runs an event loop in which the frame may be deleted. The QPointer is then null, and
    // the delete below does nothing.
    QPointer<QWidget> frame = peer->Frame();
    SyncNow();
    peer->Exec();
    delete frame.data();
    ScheduleSync();
}

}  // namespace

bool Syncing() { return State().syncing; }

void Install() {
    // 96 dots per inch is scale 1; a screen that reports 144 gives 1.5.
    if (QScreen* screen = QGuiApplication::primaryScreen()) SetScale(screen->logicalDotsPerInch() / 96.0);
    BackendState& state = State();
    if (!state.filter) {
        state.filter = new InputFilter(qApp);
        qApp->installEventFilter(state.filter);
    }
    InstallQtDialogs();
    InstallQtPrinting();
    vcl::SetClipboard(std::make_shared<QtClipboard>());
    vcl::Application().SetModalLoop(RunModal);
}

void UserAction(const std::function<void()>& action) {
    // A held action is dropped, not queued. The sync scheduled here later puts Qt back to what the
    // model says.
    if (State().holds > 0) {
        ScheduleSync();
        return;
    }
    vcl::Application().Run(action);
    // Runs after the action, which may have shown forms or moved the focus, and before the check
    // for termination.
    SyncNow();
    if (vcl::Application().Terminated()) QCoreApplication::quit();
}

UserActionsHeld::UserActionsHeld() { ++State().holds; }

UserActionsHeld::~UserActionsHeld() { --State().holds; }

bool UserActionsAreHeld() { return State().holds > 0; }

void ScheduleSync() {
    BackendState& state = State();
    // Requests made before the timer fires share one SyncNow.
    if (state.syncPending || !qApp) return;
    state.syncPending = true;
    QTimer::singleShot(0, qApp, [] { SyncNow(); });
}

void SyncNow() {
    BackendState& state = State();
    state.syncPending = false;
    // Creating windows and setting the focus can raise events that lead back here; the nested call
    // returns and leaves the work to the outer one.
    if (state.syncing) return;
    state.syncing = true;
    // Clears the flag on each way out, including the early return without an active form and an
    // exception. A flag left set would turn later syncs into nothing.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{state.syncing};

    DiscoverForms();
    vcl::Form* active = vcl::Application().ActiveForm();
    if (!active) return;
    if (auto* mdi = dynamic_cast<MdiFormPeer*>(PeerOf(*active)); mdi && state.mainWindow) {
        QMdiArea* area = state.mainWindow->Area();
        if (mdi->SubWindow() && area->activeSubWindow() != mdi->SubWindow() && active->Visible())
            area->setActiveSubWindow(mdi->SubWindow());
        state.mainWindow->MergeMenu(active);
    } else if (active == vcl::Application().MainForm() && state.mainWindow) {
        state.mainWindow->MergeMenu(nullptr);
    }
    QWidget* target = FocusTargetOf(*active);
    // The comparison ends a cycle: setFocus raises FocusIn, which schedules another sync, and that
    // one finds the target focused and stops.
    if (target && QApplication::focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
}

QWidget* WidgetOf(const vcl::Control& control) {
    ControlPeer* peer = PeerOf(control);
    return peer ? peer->Widget() : nullptr;
}

QMainWindow* MainWindow() { return State().mainWindow; }

QWidget* WindowOf(const vcl::Form& form) {
    if (State().mainWindow && State().mainWindow->Form() == &form) return State().mainWindow;
    auto* peer = dynamic_cast<FormPeer*>(PeerOf(form));
    return peer ? peer->Frame() : nullptr;
}

void SetGlyphProvider(GlyphProvider provider) { State().glyphs = std::move(provider); }

QIcon GlyphOf(const vcl::Control& control) {
    const GlyphProvider& glyphs = State().glyphs;
    // Calling an empty std::function throws, so a missing provider gives a null icon instead.
    return glyphs ? glyphs(control) : QIcon();
}

}  // namespace vcl::qt
