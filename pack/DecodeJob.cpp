/*
 * Decodes one entry on a worker while the owning thread waits for its outcome or polls it. Run
 * makes the file, then Decode pulls packed bytes through ReadPacked into the decoder and writes
 * the decoded blocks out. Publish moves the state from Waiting to Writing and on to one end state,
 * or straight to an end when no file was made. That change under the mutex is also what lets the
 * owner read the file, CRC and error afterwards without a lock.
 */
#include "pack/DecodeJob.h"

#include "pack/ContentBlocks.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstring>

namespace norva::pack {

DecodeJob::DecodeJob(const TLZMAFileInfo& entry, const platform::Directory& where, SpareName temporaryName,
                     const platform::File& pack, std::vector<uint8_t> packed)
    : entry_(entry), where_(where), temporaryName_(temporaryName), pack_(pack), packed_(std::move(packed))
{
}

void DecodeJob::Publish(State state)
{
    // Notified after the lock is let go, so that the woken owner does not
    // run straight into it and sleep again; the worker that runs the job
    // shares its ownership, so the job outlives this call whatever the
    // owner does once it sees the end.
    {
        const std::lock_guard lock(mutex_);
        state_ = state;
    }
    changed_.notify_all();
}

void DecodeJob::Run(TLZMADecompressor& decoder) noexcept
{
    State end = State::Stopped;
    try {
        if (!stop_.load()) {
            file_ = NewFile::Create(where_, entry_.Attributes, temporaryName_);
            if (file_.IsOpen()) {
                Publish(State::Writing);
                end = Decode(decoder);
            } else {
                end = State::CannotCreate;
            }
        }
    } catch (...) {
        // Run is noexcept, so an exception leaving it would end the program; it is kept for the
        // owner instead.
        error_ = std::current_exception();
        end = State::Failed;
    }
    // Dropped before the end state is published, because the owner may use file_ as soon as it
    // sees that state.
    if (end != State::Done)
        file_.Drop();
    packed_ = {};
    Publish(end);
}

size_t DecodeJob::ReadPacked(void* buffer, size_t count)
{
    // Like the one-thread reader: never past the entry's own stream.
    const uint64_t left = entry_.PackedSize > delivered_ ? entry_.PackedSize - delivered_ : 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, left));
    if (!packed_.empty()) {
        // A handed-over stream of 100 bytes asked for 64 at a time gives 64, then 36, then 0.
        count = static_cast<size_t>(std::min<uint64_t>(count, packed_.size() - delivered_));
        std::memcpy(buffer, packed_.data() + delivered_, count);
    } else if (count > 0) {
        const int64_t n = pack_.ReadAt(buffer, count, static_cast<int64_t>(entry_.Offset + delivered_));
        if (n < 0)
            throw EReadError(kStreamReadError);
        count = static_cast<size_t>(n);
    }
    delivered_ += count;
    return count;
}

DecodeJob::State DecodeJob::Decode(TLZMADecompressor& decoder)
{
    decoder.StartStream([this](void* buffer, size_t count) { return ReadPacked(buffer, count); }, entry_.Size);
    ContentBlocks blocks(decoder, entry_.Size);
    while (blocks.Next()) {
        crc_ = blocks.Crc();
        decoded_.store(blocks.Done(), std::memory_order_relaxed);
        if (!blocks.WriteTo(file_.File()))
            return State::WriteFailed;
        // Tested after the write, so a stop that arrives during the last block still ends as
        // Stopped.
        if (stop_.load())
            return State::Stopped;
    }
    // Set after the last block, since a later write would change the time again.
    file_.File().SetDosDateTime(entry_.DateTime);
    return State::Done;
}

DecodeJob::State DecodeJob::WaitStarted()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Waiting; });
    return state_;
}

DecodeJob::State DecodeJob::WaitEnded()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Waiting && state_ != State::Writing; });
    return state_;
}

DecodeJob::State DecodeJob::WaitFor(std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    // A timeout is no error: the state returned then is Waiting or Writing.
    changed_.wait_for(lock, wait, [this] { return state_ != State::Waiting && state_ != State::Writing; });
    return state_;
}

} // namespace norva::pack
