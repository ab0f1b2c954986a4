#pragma once

#include "pack/LzmaFileMap.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace norva::pack {

// One source file compressed on a worker into a per-entry stream while the
// owning thread writes earlier entries. The owner, in the entry's turn,
// takes the compressed bytes in order and writes them to the pack; until
// then they are held in memory, so the owner starts a job ahead of its turn
// only when OutputBound of the file's size fits what it lets jobs hold
// (see WorkerPool), and the job itself never waits.
// Threads: Run on one worker; everything else on the owning thread.
class CompressJob {
public:
    enum class State {
        Waiting,  // not started
        Working,
        Done,     // Entry() is complete but for Offset and PackedSize
        Failed,   // Error() holds what was raised (the source, the encoder)
        Stopped,
    };
    // What a stream compressed from size bytes holds at most: incompressible
    // data grows by about 1.4 %, the encoder's first block being the least.
    static uint64_t OutputBound(uint64_t size) { return size + size / 16 + 65536; }

    CompressJob(std::string sourcePath, std::string name, int level);
    CompressJob(const CompressJob&) = delete;
    CompressJob& operator=(const CompressJob&) = delete;

    void Run() noexcept;

    // A running job ends at its next block; one that has not started ends
    // at once when it does.
    void Stop() { stop_.store(true); }
    // Waits at most `wait` for output or the end, then hands over the
    // output so far (in order) and tells the state.
    State Take(std::chrono::milliseconds wait, std::vector<std::vector<uint8_t>>& output);
    // Waits for the end of a job that has started (a stopped one ends at its
    // next block).
    void WaitEnded();
    // Source bytes compressed so far.
    uint64_t Consumed() const { return consumed_.load(std::memory_order_relaxed); }

    // After the end.
    std::unique_ptr<TLZMAFileInfo>& Entry() { return entry_; }
    std::exception_ptr Error() const { return error_; }

private:
    void Emit(const void* bytes, size_t count);
    void Publish(State state);

    const std::string sourcePath_;
    const std::string name_;
    const int level_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> consumed_{0};
    // Written by the worker before it publishes an end state.
    std::unique_ptr<TLZMAFileInfo> entry_;
    std::exception_ptr error_;

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Waiting;                  // guarded by mutex_
    std::deque<std::vector<uint8_t>> output_;       // guarded by mutex_
};

} // namespace norva::pack
