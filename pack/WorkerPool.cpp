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
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WorkerPool::Post(std::function<void()> job)
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.size() < capacity_; });
        queue_.push_back(std::move(job));
    }
    changed_.notify_all();
}

bool WorkerPool::RunOne()
{
    std::function<void()> job;
    {
        const std::lock_guard lock(mutex_);
        if (queue_.empty())
            return false;
        job = std::move(queue_.front());
        queue_.pop_front();
    }
    changed_.notify_all();
    job();
    return true;
}

void WorkerPool::Work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (closing_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        job();
    }
}

} // namespace norva::pack
