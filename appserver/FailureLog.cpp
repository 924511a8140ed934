// Counting and writing repeated failures.
#include "appserver/FailureLog.h"
#include <iostream>

namespace appserver {

FailureLog::FailureLog(std::ostream& out, std::chrono::seconds interval)
    : out_(out), interval_(interval) {}

void FailureLog::note(const std::string& kind, const std::string& detail) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    // try_emplace adds an entry only for a new kind, and such a first failure is written whatever
    // the interval.
    const auto [it, first] = seen_.try_emplace(kind);
    Seen& seen = it->second;
    // Of five failures within one interval, the first is written and four are counted; the next
    // one after it reports "4 more".
    if (!first && now - seen.written < interval_) {
        ++seen.unwritten;
        return;
    }
    out_ << "flx-appserver: " << kind << ": " << detail;
    if (seen.unwritten > 0) out_ << " (and " << seen.unwritten << " more since the last report)";
    out_ << std::endl;
    seen.written = now;
    seen.unwritten = 0;
}

FailureLog& failure_log() {
    static FailureLog log(std::cerr);
    return log;
}

}  // namespace appserver
