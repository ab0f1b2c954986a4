#pragma once

#include "pack/LzmaDecompressor.h"
#include "pack/LzmaFileMap.h"
#include "pack/NewFile.h"
#include "platform/File.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace norva::pack {

// One file entry of a per-entry pack, decoded on a worker into a NewFile
// with the entry's attributes and time while the owning thread goes on with
// earlier entries. The owner later takes the entry's turn: it waits for the
// job, judges the outcome (CRC, errors) and gives the file its name.
// Threads: Run on one worker; everything else on the owning thread. Whoever
// runs the job keeps a share of it until Run returns. The entry, the
// directory and the pack file must outlive the job.
class DecodeJob {
public:
    enum class State {
        Waiting,       // not started
        Writing,       // its file is made and being written
        Done,          // decoded whole; Crc() tells whether it is right
        CannotCreate,  // the directory took no new file
        WriteFailed,
        Failed,  // Error() holds what was raised (a data error, a failed read)
        Stopped,
    };
    // A stream no longer than this is read by the owner (in one piece with
    // its neighbours) and handed over; a longer one the job reads itself.
    static constexpr uint64_t kHandedOverStream = 64 * 1024;

    // packed holds the entry's stream, or is empty when the job is to read
    // it from the pack.
    DecodeJob(const TLZMAFileInfo& entry, const platform::Directory& where, SpareName temporaryName,
              const platform::File& pack, std::vector<uint8_t> packed);
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    // decoder is the worker's own, set up again for this entry's stream.
    void Run(TLZMADecompressor& decoder) noexcept;

    // A job that runs ends at its next block; one that has not started ends
    // at once when it does.
    void Stop() { stop_.store(true); }
    // Waits until the job has started writing or ended.
    State WaitStarted();
    // Waits at most `wait` for the end; Writing while it goes on.
    State WaitFor(std::chrono::milliseconds wait);
    // Waits for the end, however long it takes (a started job that was
    // stopped ends at its next block).
    State WaitEnded();
    // Bytes decoded so far; the owner reports them as progress.
    uint64_t Decoded() const { return decoded_.load(std::memory_order_relaxed); }

    // After the end.
    uint32_t Crc() const { return crc_; }
    std::exception_ptr Error() const { return error_; }
    NewFile& File() { return file_; }

private:
    State Decode(TLZMADecompressor& decoder);
    size_t ReadPacked(void* buffer, size_t count);
    void Publish(State state);

    const TLZMAFileInfo& entry_;
    const platform::Directory& where_;
    const SpareName temporaryName_;
    const platform::File& pack_;
    std::vector<uint8_t> packed_;
    uint64_t delivered_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> decoded_{0};
    // Written by the worker before it publishes an end state, read by the
    // owner after it saw that state.
    NewFile file_;
    uint32_t crc_ = 0;
    std::exception_ptr error_;

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Waiting;  // guarded by mutex_
};

} // namespace norva::pack
