#include "pack/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace norva::pack {
namespace {

TEST(WorkerPool, RunsJobsOldestFirstOnItsThreadsOrTheOwners)
{
    std::mutex mutex;
    std::condition_variable ran;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    WorkerPool pool(1, 8);
    // The one worker is held, so the jobs behind it wait in the queue.
    pool.Post([&started, released] {
        started.set_value();
        released.wait();
    });
    started.get_future().wait();
    for (int i = 0; i < 4; ++i) {
        pool.Post([&, i] {
            const std::lock_guard lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            ran.notify_all();
        });
    }
    EXPECT_TRUE(pool.RunOne());
    EXPECT_TRUE(pool.RunOne());
    release.set_value();
    std::unique_lock lock(mutex);
    ran.wait(lock, [&] { return order.size() == 4; });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], std::this_thread::get_id());
    EXPECT_NE(threads[2], std::this_thread::get_id());
    EXPECT_NE(threads[3], std::this_thread::get_id());
}

TEST(WorkerPool, EndingDropsWaitingJobsAndWaitsForRunningOnes)
{
    std::atomic<int> ran{0};
    std::atomic<bool> finished{false};
    std::promise<void> started;
    {
        WorkerPool pool(1, 8);
        pool.Post([&] {
            started.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
        for (int i = 0; i < 3; ++i)
            pool.Post([&] { ++ran; });
        started.get_future().wait();
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(ran, 0);
    WorkerPool idle(2, 1);
    EXPECT_FALSE(idle.RunOne());
}

} // namespace
} // namespace norva::pack
