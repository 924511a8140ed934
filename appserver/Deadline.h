// A connection's time limit: when it passes, the connection is closed, which fails the read or
// write waiting on it. Setting the limit is a store; the timer under it moves only when the limit
// comes sooner than the timer would go off, so that the calls of a busy connection arm and cancel
// no timer each (that is a system call and a handler run apiece). When the timer goes off before
// the limit, it is set again for the limit.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

namespace appserver {

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    // `passed` runs on the loop when the limit has passed.
    Deadline(const boost::asio::any_io_executor& loop, std::function<void()> passed);
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    void expires_at(Clock::time_point limit);
    void expires_after(Clock::duration d) { expires_at(Clock::now() + d); }
    // No limit while the connection waits on the server rather than on its client.
    void suspend() { limit_ = Clock::time_point::max(); }
    Clock::time_point limit() const { return limit_; }
    void cancel();

private:
    void wait_until(Clock::time_point at);
    void went_off();

    boost::asio::steady_timer timer_;
    std::function<void()> passed_;
    Clock::time_point limit_ = Clock::time_point::max();
    bool waiting_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // gone with the deadline
};

}  // namespace appserver
