// What the platform shows the user and asks of the user, behind interfaces: the tests install the
// headless recorder, the desktop installs the Qt implementation.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vcl {

// Answers of a confirmation, as the screens compare them.
constexpr int mrYes = 6;
constexpr int mrNo = 7;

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

class ISearchDialogs {
public:
    virtual ~ISearchDialogs() = default;
    // One row to choose; the row index, or -1 when cancelled.
    virtual int PickOne(const SearchList& list) = 0;
    // Several rows; `chosen` holds the rows marked on entry and on return. False when cancelled.
    virtual bool PickMany(const SearchList& list, std::vector<int>& chosen) = 0;
    // The find dialog: the text to look for in the given column, or empty when cancelled.
    virtual bool Find(const SearchList& list, int& row) = 0;
};

// The busy animation shown during long work (kind 6 for loads, 1 for saves and deletions).
class IBusyIndicator {
public:
    virtual ~IBusyIndicator() = default;
    virtual void Show(int kind) = 0;
    virtual void Hide() = 0;
};

// The window painting lock and the application cursor.
enum class Cursor { Default, Wait };

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual void LockPainting() = 0;
    virtual void UnlockPainting() = 0;
    virtual void SetCursor(Cursor cursor) = 0;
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

}  // namespace vcl
