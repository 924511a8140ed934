// Failure counts per (operator, address) and per address, forgotten after a quiet while.
#include "appserver/LoginThrottle.h"
#include <algorithm>

namespace appserver {
namespace {

using std::chrono::seconds;

constexpr int free_failures_per_operator = 5;
// Several workstations may share one address behind a router.
constexpr int free_failures_per_address = 20;
constexpr seconds longest_wait{60};
constexpr seconds forget_after{15 * 60};
constexpr std::size_t max_tracked = 65536;

std::string address_key(const std::string& address) { return address; }

// Codes are matched without regard to letter case, so their failures are counted the same way.
std::string operator_key(const std::string& address, const std::string& code) {
    std::string folded = code;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return address + '\n' + folded;
}

}  // namespace

std::optional<seconds> LoginThrottle::wait_for(const std::string& key, int free_failures,
                                               Clock::time_point now) {
    const auto it = failures_.find(key);
    if (it == failures_.end() || it->second.count < free_failures) return std::nullopt;
    const int doublings = std::min(it->second.count - free_failures, 6);
    const seconds delay = std::min(longest_wait, seconds(1 << doublings));
    const auto left = it->second.last + delay - now;
    if (left <= Clock::duration::zero()) return std::nullopt;
    return std::chrono::ceil<seconds>(left);
}

std::optional<seconds> LoginThrottle::wait_before(const std::string& address, const std::string& code,
                                                  Clock::time_point now) {
    const auto by_operator = wait_for(operator_key(address, code), free_failures_per_operator, now);
    const auto by_address = wait_for(address_key(address), free_failures_per_address, now);
    if (by_operator && by_address) return std::max(*by_operator, *by_address);
    return by_operator ? by_operator : by_address;
}

void LoginThrottle::count(const std::string& key, Clock::time_point now) {
    Failures& f = failures_[key];
    if (f.count > 0 && now - f.last > forget_after) f.count = 0;
    ++f.count;
    f.last = now;
}

void LoginThrottle::failed(const std::string& address, const std::string& code, Clock::time_point now) {
    if (failures_.size() >= max_tracked) forget_old(now);
    count(operator_key(address, code), now);
    count(address_key(address), now);
}

void LoginThrottle::succeeded(const std::string& address, const std::string& code) {
    failures_.erase(operator_key(address, code));
}

void LoginThrottle::forget_old(Clock::time_point now) {
    std::erase_if(failures_, [&](const auto& entry) { return now - entry.second.last > forget_after; });
    if (failures_.size() >= max_tracked) failures_.clear();
}

}  // namespace appserver
