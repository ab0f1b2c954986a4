/*
 * Runs posted jobs on worker threads, picking by urgency, priority and remaining budget. Post
 * files a job in the ordered queue and in an index by ticket; Take moves it out of both and counts
 * its weight until Due returns it. Workers and RunOne share Take, and jobs run with the mutex
 * released.
 */
#include "pack/WorkerPool.h"

namespace norva::pack {

// A capacity of 0 is raised to 1, or Post would wait forever.
WorkerPool::WorkerPool(unsigned threads, size_t capacity, uint64_t budget)
    : capacity_(capacity == 0 ? 1 : capacity), budget_(budget)
{
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        queue_.clear();
        places_.clear();
    }
    startable_.notify_all();
    taken_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

WorkerPool::Ticket WorkerPool::Post(std::function<void()> job, uint64_t priority, uint64_t weight)
{
    Ticket ticket = 0;
    {
        std::unique_lock lock(mutex_);
        taken_.wait(lock, [this] { return queue_.size() < capacity_; });
        ticket = next_++;
        const Place place{false, priority, ticket};
        queue_.emplace(place, Waiting{std::move(job), weight});
        places_.emplace(ticket, place);
    }
    startable_.notify_one();
    return ticket;
}

void WorkerPool::Due(Ticket ticket)
{
    bool released = false;
    {
        const std::lock_guard lock(mutex_);
        if (const auto waiting = places_.find(ticket); waiting != places_.end()) {
            // The key decides the place in the map, so the node is taken out, changed and put
            // back, without copying the job.
            auto node = queue_.extract(waiting->second);
            node.key().due = true;
            node.mapped().weight = 0;
            waiting->second = node.key();
            queue_.insert(std::move(node));
        } else if (const auto started = weighing_.find(ticket); started != weighing_.end()) {
            weighed_ -= started->second;
            weighing_.erase(started);
            released = true;
        } else {
            return;
        }
    }
    // Room given back may let several heavy jobs start, a due one only itself.
    if (released)
        startable_.notify_all();
    else
        startable_.notify_one();
}

bool WorkerPool::RunOne()
{
    std::function<void()> job = Take(false);
    if (!job)
        return false;
    job();
    return true;
}

WorkerPool::Queue::iterator WorkerPool::Startable()
{
    // This cannot wrap below zero: a weight is counted only if it fitted. With a budget of 100 and
    // 70 in use, a job of 40 is passed over for a later one of 30.
    const uint64_t room = budget_ - weighed_;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->first.due || it->second.weight <= room)
            return it;
    }
    return queue_.end();
}

std::function<void()> WorkerPool::Take(bool wait)
{
    std::function<void()> job;
    bool wasFull = false;
    {
        std::unique_lock lock(mutex_);
        auto found = queue_.end();
        const auto ready = [&] {
            found = closing_ ? queue_.end() : Startable();
            return closing_ || found != queue_.end();
        };
        if (wait)
            startable_.wait(lock, ready);
        else
            ready();
        if (found == queue_.end())
            return job;
        // Read before the job leaves the queue, since afterwards it no longer looks full.
        wasFull = queue_.size() >= capacity_;
        auto node = queue_.extract(found);
        places_.erase(node.key().ticket);
        if (node.mapped().weight > 0) {
            weighing_.emplace(node.key().ticket, node.mapped().weight);
            weighed_ += node.mapped().weight;
        }
        job = std::move(node.mapped().job);
    }
    // Only the owner waits for room, and only on a full queue.
    if (wasFull)
        taken_.notify_one();
    return job;
}

void WorkerPool::Work()
{
    // An empty function means closing and ends the worker, so a posted job must not be empty.
    while (std::function<void()> job = Take(true))
        job();
}

} // namespace norva::pack
