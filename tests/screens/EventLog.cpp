// The shared event log of the screen scenarios.
#include "tests/screens/EventLog.h"

namespace flx_test {

namespace {
// Collects animation and server events in one list guarded by a mutex and answers queries by
// filtering a copy of it. An entry counts as a call unless it is "connect", "hide" or starts with
// "show ", so a new kind of event must be excluded here too.
bool IsCall(const std::string& entry) {
    return entry != "connect" && entry != "hide" && entry.rfind("show ", 0) != 0;
}
// An entry without a space is returned whole, since substr then runs to the end.
std::string MethodOf(const std::string& entry) { return entry.substr(0, entry.find(' ')); }
}  // namespace

void EventLog::Add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<std::string> EventLog::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Takes no lock itself: Entries() locks, and locking the same mutex twice would deadlock.
std::vector<std::string> EventLog::Calls() const {
    std::vector<std::string> calls;
    for (const auto& e : Entries())
        if (IsCall(e)) calls.push_back(MethodOf(e));
    return calls;
}

std::vector<std::string> EventLog::CallsOf(const std::string& method) const {
    std::vector<std::string> calls;
    for (const auto& e : Entries())
        if (IsCall(e) && MethodOf(e) == method) calls.push_back(e);
    return calls;
}

void EventLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void RecordingBusy::Show(int kind) {
    log_.Add("show " + std::to_string(kind));
    headless_.Show(kind);
}

void RecordingBusy::Hide() {
    log_.Add("hide");
    headless_.Hide();
}

}  // namespace flx_test
