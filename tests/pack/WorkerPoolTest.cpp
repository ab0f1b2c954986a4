/*
 * Checks in which order a worker pool starts its jobs, on which thread they run and what its end
 * does to them. The first two tests use real workers and hold one of them busy, so that the jobs
 * behind it stand still in the queue. The later ones give the pool no workers and drain it through
 * RunOne on the test's own thread, which makes the order repeatable. The ticket that Post returns
 * leads back to its job when Due is called.
 */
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
    // Declared after everything its jobs refer to, so it is destroyed before the mutex and the
    // vectors are.
    WorkerPool pool(1, 8);
    // The one worker is held, so the jobs behind it wait in the queue.
    pool.Post([&started, released] {
        started.set_value();
        released.wait();
    });
    // The worker must have the holding job before RunOne is called. Otherwise this thread could
    // take that job itself and wait for a release that it alone gives.
    started.get_future().wait();
    for (int i = 0; i < 4; ++i) {
        pool.Post([&, i] {
            const std::lock_guard lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            ran.notify_all();
        });
    }
    // These two calls run jobs 0 and 1 on this thread; 2 and 3 are left for the worker once it is
    // released.
    EXPECT_TRUE(pool.RunOne());
    EXPECT_TRUE(pool.RunOne());
    release.set_value();
    std::unique_lock lock(mutex);
    // The condition is tested under the lock before any sleep, so jobs that finished earlier are
    // not missed.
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
            // Keeps the job running while the block ends, so a pool that did not wait for it would
            // leave finished false.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
        for (int i = 0; i < 3; ++i)
            pool.Post([&] { ++ran; });
        // Without this wait the pool could end before the worker took the first job, and that job
        // would be dropped like the other three.
        started.get_future().wait();
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(ran, 0);
    WorkerPool idle(2, 1);
    EXPECT_FALSE(idle.RunOne());
}

// A pool without workers runs on the owner, through RunOne, whatever a worker
// would take next: the order of the queue, seen one job at a time.
class Taking {
public:
    explicit Taking(uint64_t budget) : pool_(0, 16, budget) {}

    WorkerPool::Ticket Post(int name, uint64_t priority, uint64_t weight = 0)
    {
        return pool_.Post([this, name] { ran_.push_back(name); }, priority, weight);
    }
    void Due(WorkerPool::Ticket ticket) { pool_.Due(ticket); }
    // The jobs that may start now, in the order they start.
    std::vector<int> RunAll()
    {
        // Each call reports only the jobs started since the last one. Jobs that may not start yet
        // stay in the pool and can turn up in a later call.
        ran_.clear();
        // RunOne answers false when the queue is empty and also when no waiting job may start.
        while (pool_.RunOne()) {
        }
        return ran_;
    }

private:
    WorkerPool pool_;
    std::vector<int> ran_;
};

TEST(WorkerPool, TakesTheDueJobFirstThenTheLongestThenTheOldest)
{
    struct Job {
        uint64_t priority;
        bool due;
    };
    struct Case {
        const char* what;
        std::vector<Job> jobs;  // posted in this order, named by their position
        std::vector<int> order;
    } const cases[] = {
        {"equal ones oldest first", {{0, false}, {0, false}, {0, false}}, {0, 1, 2}},
        {"the longest first", {{1, false}, {5, false}, {3, false}, {5, false}}, {1, 3, 2, 0}},
        {"the first priority before every length", {{5, false}, {WorkerPool::kFirst, false}}, {1, 0}},
        {"a due job before everything", {{5, false}, {0, true}, {WorkerPool::kFirst, false}}, {1, 2, 0}},
        {"due ones oldest first", {{0, false}, {9, true}, {1, true}}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Taking taking(WorkerPool::kNoBudget);
        std::vector<WorkerPool::Ticket> due;
        for (size_t i = 0; i < c.jobs.size(); ++i) {
            const WorkerPool::Ticket ticket = taking.Post(static_cast<int>(i), c.jobs[i].priority);
            if (c.jobs[i].due)
                due.push_back(ticket);
        }
        // Jobs become due only after all are posted, so being due has to move a job that is
        // already queued. With priorities 5, 0 and kFirst, marking the second gives the order 1,
        // 2, 0.
        for (const WorkerPool::Ticket ticket : due)
            taking.Due(ticket);
        EXPECT_EQ(taking.RunAll(), c.order);
    }
}

// Budget 10: jobs that weigh 6 cannot both be ahead of their turns, and one
// that weighs 20 never is.
TEST(WorkerPool, StartsAheadOnlyWhatTheBudgetHolds)
{
    Taking taking(10);
    const WorkerPool::Ticket first = taking.Post(0, 9, 6);
    const WorkerPool::Ticket second = taking.Post(1, 8, 6);
    const WorkerPool::Ticket heavy = taking.Post(2, 7, 20);
    taking.Post(3, 0, 4);
    // Job 0 takes 6 of 10. Job 1 would make 12 and job 2 weighs 20, so both are passed over; job 3
    // brings the sum to exactly 10.
    EXPECT_EQ(taking.RunAll(), (std::vector<int>{0, 3})) << "a lighter job starts where a heavier one does not fit";
    taking.Post(4, 0, 1);
    EXPECT_EQ(taking.RunAll(), (std::vector<int>{})) << "10 of 10 are held";
    // Job 0 has already run, so this only returns its 6. With 4 still held, job 1 fits at 10 and
    // job 4 would make 11.
    taking.Due(first);
    EXPECT_EQ(taking.RunAll(), (std::vector<int>{1})) << "a due job gives its weight back";
    taking.Due(first);
    EXPECT_EQ(taking.RunAll(), (std::vector<int>{})) << "and only once";
    taking.Due(heavy);
    EXPECT_EQ(taking.RunAll(), (std::vector<int>{2})) << "a due job starts whatever it weighs";
    // Returns job 1's 6, which leaves 4 held by job 3, and job 4 fits at 5. The 20 of the due job
    // 2 never counted.
    taking.Due(second);
    EXPECT_EQ(taking.RunAll(), (std::vector<int>{4}));
}

} // namespace
} // namespace norva::pack
