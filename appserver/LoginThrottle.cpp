// Failure counts per (operator, address) and per address, forgotten after a quiet while; the
// turns of a guessing address's checks.
#include "appserver/LoginThrottle.h"
#include <algorithm>

namespace appserver {
namespace {

using std::chrono::seconds;

// The fifth failure is the first to cost a wait: counts of 5, 6 and 7 give 1, 2 and 4 seconds, and
// from 11 on it is the full minute.
constexpr int free_failures_per_operator = 5;
// Several workstations may share one address behind a router.
constexpr int failures_of_a_guessing_address = 20;
constexpr seconds longest_wait{60};
// Has to stay longer than longest_wait, or a count would lapse while its own delay still runs.
constexpr seconds forget_after{15 * 60};
constexpr seconds logins_remembered{7 * 24 * 60 * 60};
constexpr std::size_t max_tracked = 65536;

// Shares failures_ with the operator keys; those hold a line break after the address, which keeps
// the two kinds apart.
std::string address_key(const std::string& address) { return address; }

// Codes are matched without regard to letter case, so their failures are counted the same way.
std::string operator_key(const std::string& address, const std::string& code) {
    std::string folded = code;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return address + '\n' + folded;
}

}  // namespace

int LoginThrottle::count_of(const std::string& key, Clock::time_point now) const {
    const auto it = failures_.find(key);
    // An expired entry may still be in the map, since forget_old runs only at the size limit, so
    // its age is tested here.
    if (it == failures_.end() || now - it->second.last > forget_after) return 0;
    return it->second.count;
}

std::optional<seconds> LoginThrottle::wait_for(const std::string& key, int free_failures,
                                               Clock::time_point now) {
    const int count = count_of(key, now);
    // A count above zero also proves that the key exists, which the at() below relies on.
    if (count < free_failures) return std::nullopt;
    // Six doublings make 64 seconds, already over the cap, so the shift stays small however high
    // the count goes.
    const int doublings = std::min(count - free_failures, 6);
    const seconds delay = std::min(longest_wait, seconds(1 << doublings));
    const auto left = failures_.at(key).last + delay - now;
    if (left <= Clock::duration::zero()) return std::nullopt;
    // Rounded up, so that 0.2 seconds left is told as 1 and not as 0.
    return std::chrono::ceil<seconds>(left);
}

std::optional<seconds> LoginThrottle::wait_before(const std::string& address, const std::string& code,
                                                  Clock::time_point now) {
    return wait_for(operator_key(address, code), free_failures_per_operator, now);
}

bool LoginThrottle::guessing_from(const std::string& address, Clock::time_point now) const {
    return count_of(address_key(address), now) >= failures_of_a_guessing_address;
}

LoginThrottle::Standing LoginThrottle::standing(const std::string& address, const std::string& code,
                                                Clock::time_point now) const {
    const std::string key = operator_key(address, code);
    const auto login = logged_in_.find(key);
    // A remembered login outranks failures recorded since, so wrong guesses under an operator's
    // code do not cost him his place in the line.
    if (login != logged_in_.end() && now - login->second <= logins_remembered) return Standing::logged_in_here;
    return failures_.count(key) > 0 ? Standing::failed : Standing::not_failed;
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

void LoginThrottle::succeeded(const std::string& address, const std::string& code, Clock::time_point now) {
    const std::string key = operator_key(address, code);
    // Only the operator's own count is cleared; the address keeps its count, so one good login
    // does not end its standing as guessing.
    failures_.erase(key);
    if (logged_in_.size() >= max_tracked)
        std::erase_if(logged_in_, [&](const auto& entry) { return now - entry.second > logins_remembered; });
    if (logged_in_.size() >= max_tracked) logged_in_.clear();
    logged_in_[key] = now;
}

void LoginThrottle::forget_old(Clock::time_point now) {
    std::erase_if(failures_, [&](const auto& entry) { return now - entry.second.last > forget_after; });
    if (failures_.size() >= max_tracked) failures_.clear();
}

void CheckTurns::enter(const std::string& address, LoginThrottle::Standing standing, Start start) {
    Line& line = lines_[address];
    if (line.checking) {
        line.by_standing[static_cast<int>(standing)].push_back(std::move(start));
        return;
    }
    // Set before the start runs, and `line` is not touched afterwards, as a start that calls
    // leave() may erase it.
    line.checking = true;
    start();
}

// Each start that ran needs one call of this, or those queued behind it never run.
void CheckTurns::leave(const std::string& address) {
    const auto it = lines_.find(address);
    if (it == lines_.end()) return;
    for (auto& waiting : it->second.by_standing)
        if (!waiting.empty()) {
            // Taken off the queue before it runs, since it may come back into this object.
            // `checking` stays true: the turn passes straight on.
            Start start = std::move(waiting.front());
            waiting.pop_front();
            return start();
        }
    lines_.erase(it);
}

}  // namespace appserver
