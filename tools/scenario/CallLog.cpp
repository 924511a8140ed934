// Counting calls and reading the change sets they carry.
#include "tools/scenario/CallLog.h"

#include "services/net/TNetConnection.h"

namespace scenario {

// Counts the calls reported by the connection's observer and keeps the inserts, updates and
// deletes of the last change set per method. The constructor installs an observer that holds a
// pointer to this object, so the destructor must take it out again. Record handles each reported
// call and first runs a hook queued by Before.
CallLog::CallLog() {
    services::TNetConnection::SetCallObserver(
        [this](const std::string& method, const nlohmann::json& params) { Record(method, params); });
}

CallLog::~CallLog() { services::TNetConnection::SetCallObserver({}); }

int CallLog::Calls(const std::string& method) const {
    const auto it = counts_.find(method);
    return it == counts_.end() ? 0 : it->second;
}

std::optional<ChangeCounts> CallLog::LastSent(const std::string& method) const {
    const auto it = sent_.find(method);
    if (it == sent_.end()) return std::nullopt;
    return it->second;
}

void CallLog::Before(const std::string& method, std::function<void()> work) {
    before_.emplace(method, std::move(work));
}

void CallLog::Record(const std::string& method, const nlohmann::json& params) {
    if (const auto hook = before_.find(method); hook != before_.end()) {
        // Taken out of the map before it runs, so that a call of the same method made by the work
        // does not start it again.
        const std::function<void()> work = std::move(hook->second);
        before_.erase(hook);
        work();
    }
    ++counts_[method];
    // A change set is the argument that holds a "changes" list.
    for (const nlohmann::json& param : params) {
        if (!param.is_object() || !param.contains("changes") || !param["changes"].is_array()) continue;
        ChangeCounts counts;
        for (const nlohmann::json& change : param["changes"]) {
            const std::string op = change.value("op", "");
            if (op == "insert") ++counts.inserts;
            else if (op == "update") ++counts.updates;
            else if (op == "delete") ++counts.deletes;
        }
        // With two such arguments the later one stays; an empty list is kept as 0 0 0.
        sent_[method] = counts;
    }
}

}  // namespace scenario
