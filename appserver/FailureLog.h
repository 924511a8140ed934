// The server's log of failures, written so that a failure repeated on every call (the database
// gone, the disk full) fills no log: each kind is written when first seen, and then once per
// interval with the number of times it happened meanwhile.
#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <ostream>
#include <string>

namespace appserver {

class FailureLog {
public:
    explicit FailureLog(std::ostream& out, std::chrono::seconds interval = std::chrono::seconds(10));

    // `kind` names the failure ("database unavailable"); `detail` is the latest occurrence's own
    // text, never a credential or a call's arguments.
    void note(const std::string& kind, const std::string& detail);

private:
    struct Seen {
        std::chrono::steady_clock::time_point written;
        long long unwritten = 0;
    };
    std::ostream& out_;
    const std::chrono::seconds interval_;
    std::mutex mutex_;
    std::map<std::string, Seen> seen_;
};

// The log of this process, on standard error.
FailureLog& failure_log();

}  // namespace appserver
