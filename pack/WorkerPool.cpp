#include "pack/WorkerPool.h"

namespace norva::pack {

WorkerPool::WorkerPool(unsigned threads, size_t capacity) : capacity_(capacity == 0 ? 1 : capacity)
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
    }
    posted_.notify_all();
    taken_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WorkerPool::Post(std::function<void()> job)
{
    {
        std::unique_lock lock(mutex_);
        taken_.wait(lock, [this] { return queue_.size() < capacity_; });
        queue_.push_back(std::move(job));
    }
    posted_.notify_one();
}

bool WorkerPool::RunOne()
{
    std::function<void()> job = Take(false);
    if (!job)
        return false;
    job();
    return true;
}

std::function<void()> WorkerPool::Take(bool wait)
{
    std::function<void()> job;
    bool wasFull = false;
    {
        std::unique_lock lock(mutex_);
        if (wait)
            posted_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (closing_ || queue_.empty())
            return job;
        wasFull = queue_.size() >= capacity_;
        job = std::move(queue_.front());
        queue_.pop_front();
    }
    // Only the owner waits for room, and only on a full queue.
    if (wasFull)
        taken_.notify_one();
    return job;
}

void WorkerPool::Work()
{
    while (std::function<void()> job = Take(true))
        job();
}

} // namespace norva::pack
