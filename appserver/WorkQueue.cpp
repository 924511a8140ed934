// The worker threads and their queue.
#include "appserver/WorkQueue.h"

namespace appserver {

// Runs posted jobs on a fixed set of threads, oldest first; one mutex guards the queue, the
// running count and the closing flag, and it is released while a job runs.
WorkQueue::WorkQueue(std::size_t threads, std::size_t max_waiting) : max_waiting_(max_waiting) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // The dropped jobs are destroyed with the mutex held, so their destructors must not call
        // back into this queue.
        waiting_.clear();
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
}

bool WorkQueue::try_post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // Running jobs do not count against the limit: 16 threads and a max_waiting of 100 can
        // hold 116 jobs.
        if (closing_ || waiting_.size() >= max_waiting_) return false;
        waiting_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

std::size_t WorkQueue::busy() const {
    std::lock_guard lock(mutex_);
    return waiting_.size() + running_;
}

void WorkQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
        if (closing_) return;
        auto job = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        job();  // jobs catch their own failures: a job is a whole call with its reply
        lock.lock();
        --running_;
    }
}

}  // namespace appserver
