#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace norva::pack {

// A fixed number of threads that run posted jobs from a bounded queue, the
// longest first, and the job the owner waits for before all of them; the
// owner may run waiting jobs itself rather than idle.
//
// The order is the whole point: the owner takes the jobs' results in an
// order of its own (map order), and a long job posted late and started last
// would run on alone after all the others are done. So each job comes with
// a priority, its expected length (equal ones run oldest first), and the
// owner says when a job is due, whereupon it runs before any other.
//
// A job may also weigh something against the pool's budget: what it will
// hold until the owner takes its result. A job starts ahead of its turn only
// while the weights of the jobs started and not yet due leave room for it;
// once due, it starts whatever it weighs, and its weight is given back. So
// what waits for the owner stays within the budget, however far ahead the
// workers run, and no job ever has to stop half-way for room.
//
// Threads: Post, Due, RunOne and the destructor on the owning thread only;
// the jobs run on the workers or the owner, must not throw, and bring their
// own synchronisation for whatever they share with the owner.
class WorkerPool {
public:
    using Ticket = uint64_t;
    static constexpr uint64_t kNoBudget = UINT64_MAX;
    // Comes before every other priority but a due job's.
    static constexpr uint64_t kFirst = UINT64_MAX;

    // Post waits while `capacity` jobs wait to start.
    WorkerPool(unsigned threads, size_t capacity, uint64_t budget = kNoBudget);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Jobs that have not started are dropped; running ones are waited for.
    ~WorkerPool();

    // The ticket names the job for Due. A job heavier than the budget starts
    // only once due.
    Ticket Post(std::function<void()> job, uint64_t priority = 0, uint64_t weight = 0);
    // The job's turn has come: a waiting one goes before every other and
    // weighs nothing; a started one gives its weight back. Nothing happens
    // for a ticket that is due already.
    void Due(Ticket ticket);
    // Runs the job that a worker would take next on the calling thread;
    // false when none may start.
    bool RunOne();

private:
    // Where a waiting job stands: due ones first, then by priority, then
    // oldest first.
    struct Place {
        bool due;
        uint64_t priority;
        Ticket ticket;
        bool operator<(const Place& other) const
        {
            if (due != other.due)
                return due;
            if (priority != other.priority)
                return priority > other.priority;
            return ticket < other.ticket;
        }
    };
    struct Waiting {
        std::function<void()> job;
        uint64_t weight;
    };
    using Queue = std::map<Place, Waiting>;

    void Work();
    // The first waiting job that may start; end() when none may.
    Queue::iterator Startable();  // requires mutex_
    // The job taken off the queue, its weight counted; with wait, waits for
    // one. Empty when none may start (without wait) or the pool closes.
    std::function<void()> Take(bool wait);

    const size_t capacity_;
    const uint64_t budget_;
    std::mutex mutex_;
    // Two conditions, each woken for the waiters it concerns: a single one
    // woken for all made every post wake every idle worker, all but one to
    // sleep again.
    std::condition_variable startable_;  // a job may start, or closing
    std::condition_variable taken_;      // a job was taken off a full queue
    Queue queue_;                                     // guarded by mutex_
    std::unordered_map<Ticket, Place> places_;        // of queue_'s jobs; guarded by mutex_
    std::unordered_map<Ticket, uint64_t> weighing_;   // started, not due; guarded by mutex_
    uint64_t weighed_ = 0;                            // their sum; guarded by mutex_
    Ticket next_ = 0;                                 // guarded by mutex_
    bool closing_ = false;                            // guarded by mutex_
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
