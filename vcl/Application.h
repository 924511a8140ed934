// The application object and the user-action entry: every click, key, tab pick and focus change
// the user makes runs through Run, which catches what it throws the way a message loop would.
// Abort ends an action silently; any other error is shown once through Dialogs().ShowError.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "vcl/controls/Component.h"
#include "vcl/controls/Keys.h"

namespace vcl {

class Control;
class WinControl;
class Form;
class MenuItem;
class TabSheet;

// The one application object of the process, owner of the forms created with it as owner.
class App : public Component {
public:

    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }
    // The form the user works in: the one activated last, else the main form.
    Form* ActiveForm() const;

    // The user-action entry. Nested runs (inside a modal form) catch for themselves. EUnscripted,
    // a fault of a test's script, is never shown and always passes on.
    void Run(const std::function<void()>& action);
    // True while a user action runs.
    bool InAction() const { return depth_ > 0; }

    // User actions. Each is one run of the entry.
    // A click: nothing on a disabled or hidden control; a button, radio button or edit takes
    // the focus first, and when the focus does not end on it the click is lost; a command-bar
    // button does not touch the focus.
    void ClickControl(Control& control);
    void ClickMenuItem(MenuItem& item);
    // The focus moved with the mouse; nothing when the control cannot take the focus.
    void UserFocus(WinControl& control);
    // A key to the active form's focused control (or the form when none): Tab and Shift+Tab
    // move the focus unless the control wants them; otherwise key-down (form first when it has
    // KeyPreview), then key-press with the character the key types, if any. As on the desktop
    // platform, swallowing a key-down does not stop its character: swallow that in key-press.
    void PressKey(Word key, ShiftState shift = {});
    // Types UTF-8 text one character at a time, each its own user action as PressKey; "\t" is
    // Tab and "\r" or "\n" Enter.
    void TypeText(std::string_view text);
    void SelectTab(TabSheet& page);

    // How a modal form is run: the Qt backend runs a dialog; a test installs its script of
    // user actions. Without one a modal run ends at once.
    using ModalLoop = std::function<void(Form&)>;
    void SetModalLoop(ModalLoop loop) { modalLoop_ = std::move(loop); }

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

private:
    friend class Form;
    friend App& Application();
    App() = default;
    ~App() override = default;

    // Shows the form and runs the modal loop; the form active before is active again after.
    void RunModal(Form& form);
    void FormActivated(Form& form) { activeForm_ = &form; }
    // A hidden form is no longer the one the user works in.
    void FormHidden(Form& form);
    void FormDestroyed(Form& form);
    // Makes the form of a control the user acts on the active one.
    void ActivateFormOf(Control& control);
    // Destroys a closed form once the running user action is over (at once outside one).
    void Release(Form& form);
    void DispatchKey(Word key, ShiftState shift, char32_t ch);
    void ShowError(const char* text);

    Form* mainForm_ = nullptr;
    Form* activeForm_ = nullptr;
    int depth_ = 0;
    std::vector<Form*> released_;
    std::vector<Form*> beforeModal_;  // the active form under each modal run
    ModalLoop modalLoop_;
    bool terminated_ = false;
};

App& Application();

}  // namespace vcl
