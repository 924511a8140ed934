// The server calls the screens make, as the connection's call observer reports them: a count per
// method since the last reset, and the last change set sent with each method.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace scenario {

struct ChangeCounts {
    int inserts = 0, updates = 0, deletes = 0;
};

class CallLog {
public:
    // Observes every connection of the process while it lives.
    CallLog();
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    int Calls(const std::string& method) const;
    // Method and count of each method called since the reset, by name.
    const std::map<std::string, int>& Counts() const { return counts_; }
    // The last change set sent with the method (kept across resets), or nothing.
    std::optional<ChangeCounts> LastSent(const std::string& method) const;
    void Reset() { counts_.clear(); }
    // Runs `work` once, just before the next call of `method` leaves, as another user's action
    // between this user's checks and the call would.
    void Before(const std::string& method, std::function<void()> work);
    std::size_t PendingBefore() const { return before_.size(); }

private:
    void Record(const std::string& method, const nlohmann::json& params);

    std::map<std::string, int> counts_;
    std::map<std::string, ChangeCounts> sent_;
    std::multimap<std::string, std::function<void()>> before_;
};

}  // namespace scenario
