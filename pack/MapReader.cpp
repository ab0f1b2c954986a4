/*
 * Decodes a file map on its own thread while the caller draws bytes through Want. Decode queues
 * blocks in ready_, and NextBlock takes them out and returns used ones through spare_ for their
 * memory. The mutex guards both lists, the flags and the error; one condition variable wakes
 * either side. A decoding failure is rethrown to the caller once the blocks queued before it are
 * taken.
 */
#include "pack/MapReader.h"

#include <algorithm>
#include <memory>

namespace norva::pack {

MapReader::MapReader(TLZMADecompressor& decoder, uint64_t mapSize, uint64_t maxExpansion, uint64_t slack,
                     std::function<void()> raiseNotValid)
    : decoder_(decoder), mapSize_(mapSize), maxExpansion_(maxExpansion), slack_(slack),
      raiseNotValid_(std::move(raiseNotValid)), thread_([this] { Decode(); })
{
}

MapReader::~MapReader()
{
    {
        // Decode may be waiting for room in the queue; without this flag it would never wake and
        // join would hang.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void MapReader::Decode() noexcept
{
    std::exception_ptr error;
    try {
        uint64_t left = mapSize_;
        while (left > 0) {
            std::vector<uint8_t> block = SpareBlock();
            block.resize(static_cast<size_t>(std::min<uint64_t>(kBlockSize, left)));
            decoder_.DecompressInto(block.data(), block.size());
            left -= block.size();
            // Measured against what the stream itself used: padding behind
            // it makes the file longer, not the map larger.
            if (mapSize_ - left > decoder_.BytesUsed() * maxExpansion_ + slack_)
                raiseNotValid_();
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || ready_.size() < kBlocksAhead; });
            if (stopping_)
                return;
            ready_.push_back(std::move(block));
            lock.unlock();
            changed_.notify_all();
        }
    } catch (...) {
        error = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        error_ = error;
        ended_ = true;
    }
    changed_.notify_all();
}

std::vector<uint8_t> MapReader::SpareBlock()
{
    const std::lock_guard lock(mutex_);
    if (spare_.empty())
        return {};
    std::vector<uint8_t> block = std::move(spare_.back());
    spare_.pop_back();
    return block;
}

bool MapReader::NextBlock(std::vector<uint8_t>& block)
{
    std::unique_lock lock(mutex_);
    if (block.capacity() > 0)
        spare_.push_back(std::move(block));
    changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
    if (ready_.empty()) {
        if (error_)
            std::rethrow_exception(error_);
        return false;
    }
    block = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool MapReader::Want(size_t count)
{
    if (Available() >= count)
        return true;
    // Consumed bytes are dropped only when more are needed. This moves the rest, so earlier
    // pointers into the buffer become invalid.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
    while (buffer_.size() < count) {
        if (!NextBlock(incoming_))
            return false;
        // Swapping avoids a copy and leaves the old buffer's memory in incoming_ for reuse.
        if (buffer_.empty())
            buffer_.swap(incoming_);
        else
            buffer_.insert(buffer_.end(), incoming_.begin(), incoming_.end());
    }
    return true;
}

void MapReader::Drain()
{
    buffer_.clear();
    start_ = 0;
    // Reading to the end lets a failure in the unread remainder surface here.
    while (NextBlock(incoming_)) {
    }
}

} // namespace norva::pack
