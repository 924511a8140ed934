// Headless implementations of the dialog, search, busy-animation and screen interfaces: they
// record what was shown, in order, and answer from a script. Installed by default; the tests
// assert on them.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Dialogs.h"

namespace vcl {

enum class DialogKind { Message, Confirm, Error };

struct DialogEntry {
    DialogKind kind;
    std::string text;
    int answer = 0;  // the answer given to a confirmation
};

// Messages, confirmations and errors in one log. A confirmation takes the next scripted
// answer; one asked with none scripted is logged and raises EUnscripted.
class HeadlessDialogs : public IDialogs {
public:
    void ShowMessage(const std::string& text) override;
    int Confirm(const std::string& text) override;
    void ShowError(const std::string& text) override;

    void ScriptConfirm(int answer) { answers_.push_back(answer); }
    int PendingAnswers() const { return static_cast<int>(answers_.size()); }

    const std::vector<DialogEntry>& Log() const { return log_; }
    // The texts of one kind, in order.
    std::vector<std::string> Texts(DialogKind kind) const;
    std::vector<std::string> Errors() const { return Texts(DialogKind::Error); }
    std::vector<std::string> Messages() const { return Texts(DialogKind::Message); }
    std::vector<std::string> Questions() const { return Texts(DialogKind::Confirm); }
    void Clear() { log_.clear(); }

private:
    std::vector<DialogEntry> log_;
    std::deque<int> answers_;
};

// Search lists and the find dialog. Each dialog takes the next scripted answer, which must be
// of its kind (or a cancel); a dialog with none, or with one of another kind, raises EUnscripted
// after it was recorded.
class HeadlessSearchDialogs : public ISearchDialogs {
public:
    enum class Kind { PickOne, PickMany, Find };
    struct Shown {
        Kind kind;
        SearchList list;
        std::vector<int> marked;
    };

    std::optional<int> PickOne(const SearchList& list) override;
    std::optional<std::vector<int>> PickMany(const SearchList& list, const std::vector<int>& marked) override;
    std::optional<FindRequest> Find(const SearchList& list) override;

    void ScriptPick(int row);
    // Picks the first row whose cell in `column` equals `text`; no such row raises EUnscripted.
    void ScriptPickWhere(int column, std::string text);
    void ScriptPickMany(std::vector<int> rows);
    void ScriptFind(int column, std::string text);
    // The next dialog, of whatever kind, is cancelled.
    void ScriptCancel();
    int PendingAnswers() const { return static_cast<int>(answers_.size()); }

    const std::vector<Shown>& ShownLists() const { return shown_; }

private:
    struct Answer {
        std::optional<Kind> kind;  // none: cancel
        int row = -1;
        int column = 0;
        std::string text;
        bool byText = false;
        std::vector<int> rows;
    };
    Answer Next(Kind kind, const SearchList& list, std::vector<int> marked = {});

    std::vector<Shown> shown_;
    std::deque<Answer> answers_;
};

// Show and hide events of the busy animation.
class HeadlessBusyIndicator : public IBusyIndicator {
public:
    struct Event {
        bool show;
        int kind;  // the kind shown; 0 for a hide
    };
    void Show(int kind) override;
    void Hide() override;

    int Depth() const { return depth_; }
    // Every show hidden again, and never a hide without a show.
    bool Balanced() const { return depth_ == 0 && !unmatchedHide_; }
    const std::vector<Event>& Events() const { return events_; }
    // The kinds shown, in order.
    std::vector<int> ShownKinds() const;
    void Clear();

private:
    std::vector<Event> events_;
    int depth_ = 0;
    bool unmatchedHide_ = false;
};

// The painting lock depth and the application cursor, with their history.
class HeadlessScreen : public IScreen {
public:
    enum class EventKind { Lock, Unlock, SetCursor };
    struct Event {
        EventKind kind;
        Cursor cursor = Cursor::Default;
    };
    void LockPainting() override;
    void UnlockPainting() override;
    void SetCursor(Cursor cursor) override;
    Cursor GetCursor() const override { return cursor_; }

    int LockDepth() const { return depth_; }
    bool Balanced() const { return depth_ == 0 && !unmatchedUnlock_; }
    const std::vector<Event>& History() const { return history_; }
    void Clear();

private:
    std::vector<Event> history_;
    int depth_ = 0;
    bool unmatchedUnlock_ = false;
    Cursor cursor_ = Cursor::Default;
};

// Fresh headless implementations, installed in place of the current ones.
struct HeadlessSet {
    std::shared_ptr<HeadlessDialogs> dialogs;
    std::shared_ptr<HeadlessSearchDialogs> search;
    std::shared_ptr<HeadlessBusyIndicator> busy;
    std::shared_ptr<HeadlessScreen> screen;
};
HeadlessSet InstallHeadless();

}  // namespace vcl
