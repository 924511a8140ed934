// What the platform shows the user and asks of the user, behind interfaces: the tests install the
// headless recorder, the desktop installs the Qt implementation. Also the guards that release the
// painting lock and the cursor on every way out.
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vcl {

// Answers of a confirmation and results of a modal form, as the screens compare them.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// A headless implementation was asked something its script has no answer for. It is a fault
// of the test, not of the program: the user-action entry lets it through to the test.
class EUnscripted : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // An information message.
    virtual void ShowMessage(const std::string& text) = 0;
    // A Yes/No question; returns mrYes or mrNo.
    virtual int Confirm(const std::string& text) = 0;
    // The application's error report: how an error that ended a user action is shown.
    virtual void ShowError(const std::string& text) = 0;
};

// A search list shown to the user: rows of display texts under column titles.
struct SearchList {
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// What the user asked the find dialog for: a text to look for in one column.
struct FindRequest {
    int column = 0;
    std::string text;
};

class ISearchDialogs {
public:
    virtual ~ISearchDialogs() = default;
    // One row to choose: its index, or nothing when the user cancelled.
    virtual std::optional<int> PickOne(const SearchList& list) = 0;
    // Several rows, `marked` marked on entry: the rows chosen, or nothing when cancelled.
    virtual std::optional<std::vector<int>> PickMany(const SearchList& list,
                                                     const std::vector<int>& marked) = 0;
    // The find dialog over the list's columns, or nothing when cancelled.
    virtual std::optional<FindRequest> Find(const SearchList& list) = 0;
};

// The busy animation shown during long work (kind 6 for loads, 1 for saves and deletions).
class IBusyIndicator {
public:
    virtual ~IBusyIndicator() = default;
    virtual void Show(int kind) = 0;
    virtual void Hide() = 0;
};

// The application cursor, and the cursor a control shows under the mouse.
enum class Cursor { Default, Wait, HSplit, VSplit, HandPoint, IBeam };

// The window painting lock and the application cursor.
class IScreen {
public:
    virtual ~IScreen() = default;
    virtual void LockPainting() = 0;
    virtual void UnlockPainting() = 0;
    virtual void SetCursor(Cursor cursor) = 0;
    virtual Cursor GetCursor() const = 0;
};

// The implementations in force. Each starts as the headless recorder of vcl/Headless.h.
IDialogs& Dialogs();
ISearchDialogs& SearchDialogs();
IBusyIndicator& BusyIndicator();
IScreen& Screen();
void SetDialogs(std::shared_ptr<IDialogs> dialogs);
void SetSearchDialogs(std::shared_ptr<ISearchDialogs> dialogs);
void SetBusyIndicator(std::shared_ptr<IBusyIndicator> indicator);
void SetScreen(std::shared_ptr<IScreen> screen);

// Painting stays suspended while a guard lives.
class PaintLock {
public:
    PaintLock() { Screen().LockPainting(); }
    ~PaintLock() { Screen().UnlockPainting(); }
    PaintLock(const PaintLock&) = delete;
    PaintLock& operator=(const PaintLock&) = delete;
};

// Shows a cursor while the guard lives, then the one shown before.
class CursorGuard {
public:
    explicit CursorGuard(Cursor cursor) : previous_(Screen().GetCursor()) { Screen().SetCursor(cursor); }
    ~CursorGuard() { Screen().SetCursor(previous_); }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    Cursor previous_;
};

}  // namespace vcl
