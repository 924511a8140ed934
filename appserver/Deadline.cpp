// The connection's time limit on one lazily moved timer.
#include "appserver/Deadline.h"

namespace appserver {

Deadline::Deadline(const boost::asio::any_io_executor& loop, std::function<void()> passed)
    : timer_(loop), passed_(std::move(passed)) {}

void Deadline::expires_at(Clock::time_point limit) {
    limit_ = limit;
    if (!waiting_ || limit_ < timer_.expiry()) wait_until(limit_);
}

void Deadline::cancel() {
    limit_ = Clock::time_point::max();
    waiting_ = false;
    timer_.cancel();
}

void Deadline::wait_until(Clock::time_point at) {
    waiting_ = true;
    timer_.expires_at(at);  // a wait still pending ends as cancelled, and does nothing
    // A handler may run after the connection is gone (cancelled, or gone off just before):
    // then it touches nothing.
    timer_.async_wait([this, alive = std::weak_ptr<int>(alive_)](boost::system::error_code ec) {
        if (!ec && !alive.expired()) went_off();
    });
}

void Deadline::went_off() {
    waiting_ = false;
    if (limit_ == Clock::time_point::max()) return;  // suspended: set again when a limit comes
    if (Clock::now() < limit_) return wait_until(limit_);
    limit_ = Clock::time_point::max();
    passed_();
}

}  // namespace appserver
