// The process-wide wait for server exchanges.
#include "services/net/CallWaiter.h"

#include "vcl/Exceptions.h"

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

void ThrowCallNotRun() {
    throw vcl::Exception("A chamada ao servidor de aplicação terminou sem resposta.");
}

}  // namespace services
