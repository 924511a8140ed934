// The headless recorders, and the accessors of the implementations in force (headless until
// something else is installed).
#include "vcl/Headless.h"

#include <algorithm>

namespace vcl {

namespace {

// Holds one replaceable implementation per interface and supplies recorders that log what they are
// asked to do. Accessors and setters reach the same object because they name the same interface
// and headless pair, which selects one function-local static. Questions and searches take their
// replies from queues filled beforehand, and are recorded before the reply is fetched, so the log
// keeps them even when the script runs out. The busy and screen recorders track nesting depth
// beside their event lists, to tell whether calls were paired.
template <class Interface, class Headless>
std::shared_ptr<Interface>& Slot() {
    static std::shared_ptr<Interface> current = std::make_shared<Headless>();
    return current;
}

// Null installs a fresh headless recorder, which keeps the dereference in the accessors valid. A
// reference taken from an accessor earlier does not keep the replaced implementation alive.
template <class Interface, class Headless>
void Install(std::shared_ptr<Interface> implementation) {
    Slot<Interface, Headless>() = implementation ? std::move(implementation) : std::make_shared<Headless>();
}

}  // namespace

IDialogs& Dialogs() { return *Slot<IDialogs, HeadlessDialogs>(); }
ISearchDialogs& SearchDialogs() { return *Slot<ISearchDialogs, HeadlessSearchDialogs>(); }
IBusyIndicator& BusyIndicator() { return *Slot<IBusyIndicator, HeadlessBusyIndicator>(); }
IScreen& Screen() { return *Slot<IScreen, HeadlessScreen>(); }
void SetDialogs(std::shared_ptr<IDialogs> dialogs) { Install<IDialogs, HeadlessDialogs>(std::move(dialogs)); }
void SetSearchDialogs(std::shared_ptr<ISearchDialogs> dialogs) {
    Install<ISearchDialogs, HeadlessSearchDialogs>(std::move(dialogs));
}
void SetBusyIndicator(std::shared_ptr<IBusyIndicator> indicator) {
    Install<IBusyIndicator, HeadlessBusyIndicator>(std::move(indicator));
}
void SetScreen(std::shared_ptr<IScreen> screen) { Install<IScreen, HeadlessScreen>(std::move(screen)); }

// The returned set shares ownership with the slots, so a test can script and inspect the very
// objects the code under test uses, even after others are installed. The file dialogs have a slot
// of their own and are not touched.
HeadlessSet InstallHeadless() {
    HeadlessSet set{std::make_shared<HeadlessDialogs>(), std::make_shared<HeadlessSearchDialogs>(),
                    std::make_shared<HeadlessBusyIndicator>(), std::make_shared<HeadlessScreen>()};
    SetDialogs(set.dialogs);
    SetSearchDialogs(set.search);
    SetBusyIndicator(set.busy);
    SetScreen(set.screen);
    return set;
}

// ---- HeadlessDialogs ----

void HeadlessDialogs::ShowMessage(const std::string& text) { log_.push_back({DialogKind::Message, text}); }

void HeadlessDialogs::ShowError(const std::string& text) { log_.push_back({DialogKind::Error, text}); }

int HeadlessDialogs::Confirm(const std::string& text) {
    log_.push_back({DialogKind::Confirm, text});
    if (answers_.empty()) throw EUnscripted("No answer scripted for the question \"" + text + "\"");
    const int answer = answers_.front();
    answers_.pop_front();
    // The entry pushed above is still the last one. When the question has no answer the throw
    // comes first and the entry keeps its 0.
    log_.back().answer = answer;
    return answer;
}

std::vector<std::string> HeadlessDialogs::Texts(DialogKind kind) const {
    std::vector<std::string> texts;
    for (const DialogEntry& entry : log_)
        if (entry.kind == kind) texts.push_back(entry.text);
    return texts;
}

// ---- HeadlessSearchDialogs ----

void HeadlessSearchDialogs::ScriptPick(int row) {
    Answer answer;
    answer.kind = Kind::PickOne;
    // Not checked here, since the list is known only when the dialog is asked for; PickOne checks
    // the range.
    answer.row = row;
    answers_.push_back(std::move(answer));
}

void HeadlessSearchDialogs::ScriptPickWhere(int column, std::string text) {
    Answer answer;
    answer.kind = Kind::PickOne;
    answer.column = column;
    answer.text = std::move(text);
    // Tells PickOne to search for the row; `row` stays -1 and is not looked at.
    answer.byText = true;
    answers_.push_back(std::move(answer));
}

void HeadlessSearchDialogs::ScriptPickMany(std::vector<int> rows) {
    Answer answer;
    answer.kind = Kind::PickMany;
    answer.rows = std::move(rows);
    answers_.push_back(std::move(answer));
}

void HeadlessSearchDialogs::ScriptFind(int column, std::string text) {
    Answer answer;
    answer.kind = Kind::Find;
    answer.column = column;
    answer.text = std::move(text);
    answers_.push_back(std::move(answer));
}

// A default Answer has no kind, which Next accepts for any dialog.
void HeadlessSearchDialogs::ScriptCancel() { answers_.push_back(Answer{}); }

HeadlessSearchDialogs::Answer HeadlessSearchDialogs::Next(Kind kind, const SearchList& list, std::vector<int> marked) {
    // The entry holds its own list and marks, so it does not depend on the caller's list living
    // on.
    shown_.push_back({kind, list, std::move(marked)});
    if (answers_.empty()) throw EUnscripted("No answer scripted for the search \"" + list.title + "\"");
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    // The answer has already left the queue, so after a mismatch the next dialog gets the one
    // behind it.
    if (answer.kind && *answer.kind != kind)
        throw EUnscripted("The answer scripted for the search \"" + list.title + "\" is for another dialog");
    return answer;
}

std::optional<int> HeadlessSearchDialogs::PickOne(const SearchList& list) {
    const Answer answer = Next(Kind::PickOne, list);
    if (!answer.kind) return std::nullopt;
    if (answer.byText) {
        const auto it = std::find_if(list.rows.begin(), list.rows.end(), [&](const std::vector<std::string>& row) {
            // A row too short to have the column does not match, instead of being read past its
            // end.
            return answer.column < static_cast<int>(row.size()) && row[static_cast<size_t>(answer.column)] == answer.text;
        });
        if (it == list.rows.end())
            throw EUnscripted("The search \"" + list.title + "\" has no row \"" + answer.text + "\" to pick");
        // An index into list.rows, the same kind of result as a scripted row number.
        return static_cast<int>(it - list.rows.begin());
    }
    // With 3 rows, 0 to 2 are accepted and 3 raises.
    if (answer.row < 0 || answer.row >= static_cast<int>(list.rows.size()))
        throw EUnscripted("The search \"" + list.title + "\" has no row " + std::to_string(answer.row) + " to pick");
    return answer.row;
}

std::optional<std::vector<int>> HeadlessSearchDialogs::PickMany(const SearchList& list, const std::vector<int>& marked) {
    Answer answer = Next(Kind::PickMany, list, marked);
    if (!answer.kind) return std::nullopt;
    // An empty vector is still an answer, a choice of no rows, and differs from the nullopt of a
    // cancel.
    return std::move(answer.rows);
}

std::optional<FindRequest> HeadlessSearchDialogs::Find(const SearchList& list) {
    Answer answer = Next(Kind::Find, list);
    if (!answer.kind) return std::nullopt;
    return FindRequest{answer.column, std::move(answer.text)};
}

// ---- HeadlessBusyIndicator ----

void HeadlessBusyIndicator::Show(int kind) {
    events_.push_back({true, kind});
    ++depth_;
}

void HeadlessBusyIndicator::Hide() {
    events_.push_back({false, 0});
    // The depth stops at 0 and the flag remembers the stray hide. Were it to go to -1, a hide
    // followed by a show would end at 0 and pass as balanced.
    if (depth_ == 0) unmatchedHide_ = true;
    else --depth_;
}

std::vector<int> HeadlessBusyIndicator::ShownKinds() const {
    std::vector<int> kinds;
    for (const Event& e : events_)
        if (e.show) kinds.push_back(e.kind);
    return kinds;
}

void HeadlessBusyIndicator::Clear() {
    events_.clear();
    // Clearing between a show and its hide makes that hide count as unmatched.
    depth_ = 0;
    unmatchedHide_ = false;
}

// ---- HeadlessScreen ----

void HeadlessScreen::LockPainting() {
    history_.push_back({EventKind::Lock});
    ++depth_;
}

void HeadlessScreen::UnlockPainting() {
    history_.push_back({EventKind::Unlock});
    // Same rule as for the busy indicator: a stray unlock is remembered, and a later lock cannot
    // cancel it out.
    if (depth_ == 0) unmatchedUnlock_ = true;
    else --depth_;
}

void HeadlessScreen::SetCursor(Cursor cursor) {
    history_.push_back({EventKind::SetCursor, cursor});
    cursor_ = cursor;
}

// The cursor is left alone: it is current state, which GetCursor goes on reporting after the
// history is gone.
void HeadlessScreen::Clear() {
    history_.clear();
    depth_ = 0;
    unmatchedUnlock_ = false;
}

}  // namespace vcl
