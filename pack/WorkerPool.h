#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace norva::pack {

// A fixed number of threads that run posted jobs, oldest first, from a
// bounded queue; the owner may run waiting jobs itself rather than idle.
// Threads: Post, RunOne and the destructor on the owning thread only; the
// jobs run on the workers or the owner, must not throw, and bring their own
// synchronisation for whatever they share with the owner.
class WorkerPool {
public:
    // Post waits while `capacity` jobs wait to start.
    WorkerPool(unsigned threads, size_t capacity);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Jobs that have not started are dropped; running ones are waited for.
    ~WorkerPool();

    void Post(std::function<void()> job);
    // Runs the oldest waiting job on the calling thread; false when none waits.
    bool RunOne();

private:
    void Work();
    // The oldest waiting job; with wait, waits for one. Empty when none is
    // there (without wait) or the pool closes.
    std::function<void()> Take(bool wait);

    const size_t capacity_;
    std::mutex mutex_;
    // Two conditions, each woken for one waiter: a single one woken for all
    // made every post wake every idle worker, all but one to sleep again.
    std::condition_variable posted_;  // a job waits to start, or closing
    std::condition_variable taken_;   // a job was taken off a full queue
    std::deque<std::function<void()>> queue_;  // guarded by mutex_
    bool closing_ = false;                     // guarded by mutex_
    std::vector<std::thread> threads_;
};

// Stops every job still taken on any way out of the scope, before the pool
// (made earlier, so ended later) waits for the running ones. Items have a
// `job` pointer that may be null.
template <typename Item>
class StopJobsOnExit {
public:
    explicit StopJobsOnExit(std::deque<Item>& taken) : taken_(taken) {}
    StopJobsOnExit(const StopJobsOnExit&) = delete;
    StopJobsOnExit& operator=(const StopJobsOnExit&) = delete;
    ~StopJobsOnExit()
    {
        for (Item& item : taken_) {
            if (item.job)
                item.job->Stop();
        }
    }

private:
    std::deque<Item>& taken_;
};

} // namespace norva::pack
