// The Qt backend's entry: installs the Qt dialogs and the input filter, runs user actions and keeps
// Qt's windows, menus and focus in line with the platform's model, which is the source of truth.
#pragma once
#include <QIcon>
#include <functional>

class QMainWindow;
class QWidget;

namespace vcl {
class Control;
class Form;
}  // namespace vcl

namespace vcl::qt {

// Installs the Qt implementations of the dialog, search, busy, screen and print interfaces, the
// modal loop and the filter that turns Qt input into user actions. Needs a QApplication.
void Install();

// Runs a user action through the platform's entry (which shows its errors), then brings Qt in
// line: new windows, the active window, merged menus and the focus. While user actions are held
// it runs nothing.
void UserAction(const std::function<void()>& action);

// While a guard lives (the program waits for a server call, or paints the busy animation in the
// middle of an action), no user action starts. The user's keys and clicks are not lost: they stay
// queued until the wait is over. What else would start an action meanwhile (the window manager
// resizing a maximized screen) is let go, and Qt is brought in line with the model afterwards.
class UserActionsHeld {
public:
    UserActionsHeld();
    ~UserActionsHeld();
    UserActionsHeld(const UserActionsHeld&) = delete;
    UserActionsHeld& operator=(const UserActionsHeld&) = delete;
};
// Whether a guard lives now: the program is inside such a wait, where only painting goes on.
bool UserActionsAreHeld();
// Brings Qt in line once control is back in the event loop (coalesced).
void ScheduleSync();
void SyncNow();

// The widget drawing a control (a form: its client area), or nullptr.
QWidget* WidgetOf(const vcl::Control& control);
// The window of the MDI main form, once that form has been shown; nullptr before.
QMainWindow* MainWindow();
// The window a form is shown in (an MDI child, a dialog), or nullptr.
QWidget* WindowOf(const vcl::Form& form);

// The images of glyph buttons (command bars, search buttons); without a provider they show
// their caption or hint.
using GlyphProvider = std::function<QIcon(const vcl::Control& control)>;
void SetGlyphProvider(GlyphProvider provider);
QIcon GlyphOf(const vcl::Control& control);

}  // namespace vcl::qt
