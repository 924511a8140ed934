// One ordered record of what the user saw of the busy animation and of what the screen asked the
// server, so that a test can tell which calls ran inside which animation.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vcl/Headless.h"

namespace flx_test {

// Entries: "connect", "show 6", "hide", and "Method [params]" for a call.
class EventLog {
public:
    void Add(std::string entry);
    std::vector<std::string> Entries() const;
    // The entries that name a call, without their parameters.
    std::vector<std::string> Calls() const;
    // The entries of calls of one method, with their parameters.
    std::vector<std::string> CallsOf(const std::string& method) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// The busy animation of the tests: records into the log and keeps the headless depth count.
class RecordingBusy : public vcl::IBusyIndicator {
public:
    explicit RecordingBusy(EventLog& log) : log_(log) {}
    void Show(int kind) override;
    void Hide() override;
    bool Balanced() const { return headless_.Balanced(); }
    int Depth() const { return headless_.Depth(); }

private:
    EventLog& log_;
    vcl::HeadlessBusyIndicator headless_;
};

}  // namespace flx_test
