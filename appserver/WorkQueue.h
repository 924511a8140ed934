// A fixed set of threads taking jobs from a bounded queue. The event loop hands the blocking
// work (database calls, password hashes) to one of these, so that no connection ever holds a
// thread while it is idle or slow to send.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace appserver {

class WorkQueue {
public:
    WorkQueue(std::size_t threads, std::size_t max_waiting);
    // Lets the jobs under way finish and drops the ones still waiting.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // False, and the job is not taken, when max_waiting jobs wait already: the caller answers
    // that the server is overloaded instead of queueing without bound.
    bool try_post(std::function<void()> job);
    // Jobs waiting or running.
    std::size_t busy() const;

private:
    void work();

    const std::size_t max_waiting_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> waiting_;
    std::size_t running_ = 0;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace appserver
