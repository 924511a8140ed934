// The worker threads and their queue.
#include "appserver/WorkQueue.h"

namespace appserver {

WorkQueue::WorkQueue(std::size_t threads, std::size_t max_waiting) : max_waiting_(max_waiting) {
    workers_.reserve(threads);
    idle_.reserve(threads);
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
        threads_.emplace_back([this, &worker] { work(worker); });
    }
}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        waiting_.clear();
    }
    for (auto& worker : workers_) worker->wake.notify_all();
    for (auto& t : threads_) t.join();
}

bool WorkQueue::try_post(std::function<void()> job) {
    Worker* called = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (closing_ || waiting_.size() >= max_waiting_) return false;
        waiting_.push_back(std::move(job));
        if (!idle_.empty()) {
            called = idle_.back();
            idle_.pop_back();
            called->called = true;
        }
    }
    // With none idle, the first thread to finish its job takes this one.
    if (called) called->wake.notify_one();
    return true;
}

std::size_t WorkQueue::busy() const {
    std::lock_guard lock(mutex_);
    return waiting_.size() + running_;
}

void WorkQueue::work(Worker& me) {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!closing_ && waiting_.empty()) {
            me.called = false;
            idle_.push_back(&me);
            me.wake.wait(lock, [&] { return me.called || closing_; });
            // Called, but another thread may have taken the job first: then idle again.
        }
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
