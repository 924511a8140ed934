// The server's worker threads: which thread takes a job, how many wait, what closing drops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "appserver/WorkQueue.h"

namespace {

using appserver::WorkQueue;

void wait_until_idle(const WorkQueue& queue) {
    while (queue.busy() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Holds the jobs that call wait() until open() is called.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait_for_waiters(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

TEST(WorkQueue, CallsOneAfterAnotherRunOnTheThreadIdleLast) {
    WorkQueue queue(8, 16);
    // Every thread started and idle first, so that none comes to the idle list late.
    Gate gate;
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(queue.try_post([&] { gate.wait(); }));
    gate.wait_for_waiters(8);
    gate.open();
    wait_until_idle(queue);
    std::mutex mutex;
    std::vector<std::thread::id> ran_on;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(queue.try_post([&] {
            std::lock_guard lock(mutex);
            ran_on.push_back(std::this_thread::get_id());
        }));
        wait_until_idle(queue);
    }
    EXPECT_EQ(std::set<std::thread::id>(ran_on.begin(), ran_on.end()).size(), 1u);
}

TEST(WorkQueue, JobsBeyondTheThreadsWaitUpToTheLimitAndRunOnceEach) {
    WorkQueue queue(3, 4);
    Gate gate;
    std::atomic<int> ran{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    const auto job = [&] {
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        gate.wait();
        ++ran;
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.try_post(job));
    gate.wait_for_waiters(3);  // every thread busy
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue.try_post(job)) << i;
    EXPECT_FALSE(queue.try_post(job)) << "a fifth job waiting is refused";
    EXPECT_EQ(queue.busy(), 7u);
    gate.open();
    wait_until_idle(queue);
    EXPECT_EQ(ran, 7);
    EXPECT_EQ(threads.size(), 3u);
}

TEST(WorkQueue, ClosingLetsRunningJobsFinishAndDropsWaitingOnes) {
    Gate gate;
    // Opens the gate when the last job holding it is destroyed: the waiting jobs, once dropped.
    struct OpenOnDrop {
        explicit OpenOnDrop(Gate& g) : gate(g) {}
        ~OpenOnDrop() { gate.open(); }
        Gate& gate;
    };
    std::atomic<int> finished{0}, dropped_ran{0};
    {
        WorkQueue queue(2, 8);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(queue.try_post([&] {
                gate.wait();
                ++finished;
            }));
        gate.wait_for_waiters(2);
        auto opener = std::make_shared<OpenOnDrop>(gate);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(queue.try_post([&, opener] { ++dropped_ran; }));
        opener.reset();
    }  // closes while two run and four wait
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(dropped_ran, 0);
}

}  // namespace
