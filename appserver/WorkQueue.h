// A fixed set of threads taking jobs from a bounded queue. The event loop hands the blocking
// work (database calls, password hashes) to one of these, so that no connection ever holds a
// thread while it is idle or slow to send.
//
// A job goes to the thread that went idle last. Its memory (the allocator's arena of that
// thread, the room of the replies it wrote) is the most likely to be still in the processor's
// caches; calls that come one after another would otherwise turn through every thread in turn
// and find each one's memory cold, which a large reply pays for in full.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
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
    struct Worker {
        std::condition_variable wake;
        bool called = false;  // taken off the idle list for a job
    };
    void work(Worker& me);

    const std::size_t max_waiting_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> waiting_;
    std::vector<Worker*> idle_;  // the one idle last at the back
    std::size_t running_ = 0;
    bool closing_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};

}  // namespace appserver
