// Slows down password guessing without a lockout anyone could use against a real user.
//   - After a few wrong passwords for one operator from one client address, further attempts
//     for him from there are refused at once, without checking any hash, for a delay that
//     doubles with each failure (up to a minute). A guesser elsewhere cannot lock him out.
//   - Many wrong passwords from one address, whatever the operators, mark it as guessing: its
//     checks are then made one at a time (CheckTurns), so a flood from it costs the server one
//     hash at a time, while the other operators behind that address (a router, a terminal
//     server) still get their login checked: first those who logged in from there lately
//     (which no guesser can pass for), then those who have not failed there, then the rest.
//   - A credential already verified is not asked about at all.
// For one thread: the event loop asks and tells it.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace appserver {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // How long the client must wait before this attempt is checked; empty when it may go on.
    std::optional<std::chrono::seconds> wait_before(const std::string& address,
                                                    const std::string& code, Clock::time_point now);
    // True when many wrong passwords came from the address lately.
    bool guessing_from(const std::string& address, Clock::time_point now) const;
    // Where the operator stands at the address, best first: logged in from there lately, no
    // failure there, failed there.
    enum class Standing { logged_in_here, not_failed, failed };
    Standing standing(const std::string& address, const std::string& code, Clock::time_point now) const;
    void failed(const std::string& address, const std::string& code, Clock::time_point now);
    void succeeded(const std::string& address, const std::string& code, Clock::time_point now);

private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
    };
    int count_of(const std::string& key, Clock::time_point now) const;
    std::optional<std::chrono::seconds> wait_for(const std::string& key, int free_failures,
                                                 Clock::time_point now);
    void count(const std::string& key, Clock::time_point now);
    void forget_old(Clock::time_point now);

    std::map<std::string, Failures> failures_;
    std::map<std::string, Clock::time_point> logged_in_;  // (address, operator): when
};

// Password checks from a guessing address made one after another: each start runs once the one
// before it has finished, the best standing first.
class CheckTurns {
public:
    using Start = std::function<void()>;
    // Runs `start` now when no check of the address is under way, or queues it.
    void enter(const std::string& address, LoginThrottle::Standing standing, Start start);
    // The address's check under way has finished: starts the next one waiting.
    void leave(const std::string& address);

private:
    struct Line {
        bool checking = false;
        std::deque<Start> by_standing[3];  // in the order of LoginThrottle::Standing
    };
    std::map<std::string, Line> lines_;
};

}  // namespace appserver
