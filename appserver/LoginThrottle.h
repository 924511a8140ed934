// Slows down password guessing: after a few wrong passwords for one operator from one client
// address, or many from one address whatever the operator, further attempts are refused at once
// for a delay that doubles with each failure (up to a minute), without checking any hash. Keyed
// by address as well, so a guesser elsewhere cannot lock a real user out; a credential already
// verified is not asked about at all. For one thread: the event loop asks and tells it.
#pragma once
#include <chrono>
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
    void failed(const std::string& address, const std::string& code, Clock::time_point now);
    void succeeded(const std::string& address, const std::string& code);

private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
    };
    std::optional<std::chrono::seconds> wait_for(const std::string& key, int free_failures,
                                                 Clock::time_point now);
    void count(const std::string& key, Clock::time_point now);
    void forget_old(Clock::time_point now);

    std::map<std::string, Failures> failures_;
};

}  // namespace appserver
