// How the program waits for a blocking exchange with the application server. By default the
// exchange simply runs on the caller's thread; a desktop host installs a wait that keeps its
// windows painting meanwhile.
#pragma once
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace services {

// Runs `work` to its end before it returns; whatever `work` throws reaches the caller as it was
// thrown. It may run `work` on another thread, but never two at a time.
using CallWaiter = std::function<void(const std::function<void()>& work)>;

// The wait used for every exchange from now on; an empty one goes back to running inline.
void SetCallWaiter(CallWaiter waiter);

// Runs `work` through the wait in force.
void WaitForCall(const std::function<void()>& work);

// What WaitForResult raises when the wait came back without having run the work to its end.
[[noreturn]] void ThrowCallNotRun();

// Runs `work` through the wait in force and gives back what it returned. A wait that returns
// without running it raises vcl::Exception rather than handing back a result never made.
template <class Work>
std::invoke_result_t<Work&> WaitForResult(Work work) {
    std::optional<std::invoke_result_t<Work&>> result;
    WaitForCall([&] { result.emplace(work()); });
    if (!result) ThrowCallNotRun();
    return std::move(*result);
}

}  // namespace services
