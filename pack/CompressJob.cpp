/*
 * Compresses one source file on a worker and passes the output to the owning thread in pieces. Run
 * feeds the source to the encoder, whose sink Emit appends each piece to a queue under the mutex,
 * and Take empties that queue. A stop request is noticed between blocks or, by an exception,
 * inside the encoder. Each ending goes through a final Publish, which wakes a waiting owner.
 */
#include "pack/CompressJob.h"

#include "pack/LzmaCompressor.h"
#include "pack/SourceFile.h"

namespace norva::pack {

namespace {

// Unwinds the encoder when the owner stopped the job within a block.
struct StopRequested {};

} // namespace

CompressJob::CompressJob(std::string sourcePath, std::string name, int level)
    : sourcePath_(std::move(sourcePath)), name_(std::move(name)), level_(level)
{
}

void CompressJob::Publish(State state)
{
    // Notified under the lock: once the owner sees an end it may destroy the
    // job, which must by then be done with its condition variable.
    const std::lock_guard lock(mutex_);
    state_ = state;
    changed_.notify_all();
}

void CompressJob::Run() noexcept
{
    // Stays Stopped when the job was stopped before it began or the feeding was broken off.
    State end = State::Stopped;
    try {
        if (!stop_.load()) {
            Publish(State::Working);
            SourceFile source = OpenSourceFile(sourcePath_, name_);
            TLZMACompressor encoder(level_, nullptr, [this](const void* bytes, size_t count) { Emit(bytes, count); },
                                    ExpectedInput(source.file));
            const bool whole = FeedSource(source, encoder, [this, &source] {
                // Called during feeding, this both reports progress and answers whether to stop.
                consumed_.store(source.entry->Size, std::memory_order_relaxed);
                return stop_.load();
            });
            if (whole) {
                // Finish can still emit output, and so can still meet a stop; the entry is handed
                // over only once it has returned.
                encoder.Finish();
                entry_ = std::move(source.entry);
                consumed_.store(entry_->Size, std::memory_order_relaxed);
                end = State::Done;
            }
        }
    } catch (const StopRequested&) {
        end = State::Stopped;
    } catch (...) {
        error_ = std::current_exception();
        end = State::Failed;
    }
    Publish(end);  // the last touch of the job
}

void CompressJob::Emit(const void* bytes, size_t count)
{
    // Throwing is the way out of the encoder here; Run catches this type apart from real errors,
    // so a stop does not end as Failed.
    if (stop_.load())
        throw StopRequested();
    const auto* begin = static_cast<const uint8_t*>(bytes);
    const std::lock_guard lock(mutex_);
    output_.emplace_back(begin, begin + count);
    changed_.notify_all();
}

CompressJob::State CompressJob::Take(std::chrono::milliseconds wait, std::vector<std::vector<uint8_t>>& output)
{
    std::unique_lock lock(mutex_);
    // A timeout is no error: the call then returns with nothing added and the job still waiting or
    // working.
    changed_.wait_for(lock, wait, [this] {
        return !output_.empty() || (state_ != State::Waiting && state_ != State::Working);
    });
    for (auto& piece : output_)
        output.push_back(std::move(piece));
    output_.clear();
    // Read under the same lock as the output, so an end state means that the last piece has been
    // handed over too.
    return state_;
}

void CompressJob::WaitEnded()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Waiting && state_ != State::Working; });
}

} // namespace norva::pack
