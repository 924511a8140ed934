// The process-wide wait for server exchanges.
#include "services/net/CallWaiter.h"

namespace services {
namespace {

CallWaiter& Waiter() {
    static CallWaiter waiter;
    return waiter;
}

}  // namespace

void SetCallWaiter(CallWaiter waiter) { Waiter() = std::move(waiter); }

void WaitForCall(const std::function<void()>& work) {
    // A copy: the wait may be replaced while it runs.
    if (const CallWaiter waiter = Waiter())
        waiter(work);
    else
        work();
}

}  // namespace services
