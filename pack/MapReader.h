#pragma once

#include "pack/LzmaDecompressor.h"
#include "pack/LzmaFileMap.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace norva::pack {

// Hands out a pack's decoded map piece by piece while a thread of its own
// decodes the blocks that follow, so that decoding and parsing a large map
// overlap. It holds at most one record and kBlocksAhead blocks, whatever the
// map's size, and stops decoding at the size the header claims.
// Threads: everything on the owning thread; the decoder (and what it reads)
// belongs to the reader's thread from construction until destruction.
class MapReader : public TMapSource {
public:
    static constexpr size_t kBlockSize = 65536;
    static constexpr size_t kBlocksAhead = 4;

    // raiseNotValid throws: it is called (on the reader's thread, its
    // exception handed over in turn) when the stream yields more than
    // maxExpansion bytes per byte it used, plus slack.
    MapReader(TLZMADecompressor& decoder, uint64_t mapSize, uint64_t maxExpansion, uint64_t slack,
              std::function<void()> raiseNotValid);
    MapReader(const MapReader&) = delete;
    MapReader& operator=(const MapReader&) = delete;
    ~MapReader() override;

    // A failure of the decoding is raised here when its block is wanted.
    bool Want(size_t count) override;
    const uint8_t* Data() const override { return buffer_.data() + start_; }
    size_t Available() const override { return buffer_.size() - start_; }
    void Consume(size_t count) override { start_ += count; }

    // Decodes the rest of the map without keeping it: the stream must still
    // hold all the bytes its header claims.
    void Drain();

private:
    void Decode() noexcept;
    std::vector<uint8_t> SpareBlock();
    // False at the end of the map; block is handed back first.
    bool NextBlock(std::vector<uint8_t>& block);

    TLZMADecompressor& decoder_;
    const uint64_t mapSize_;
    const uint64_t maxExpansion_;
    const uint64_t slack_;
    const std::function<void()> raiseNotValid_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    std::vector<uint8_t> incoming_;  // the block last taken, handed back with the next

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> ready_;  // guarded by mutex_
    // Blocks handed back for reuse: fresh memory for every block cost a page
    // fault per page on a map of some megabytes.
    std::vector<std::vector<uint8_t>> spare_;  // guarded by mutex_
    std::exception_ptr error_;                // guarded by mutex_
    bool ended_ = false;                      // guarded by mutex_
    bool stopping_ = false;                   // guarded by mutex_
    std::thread thread_;  // last, so that it starts with everything above made
};

} // namespace norva::pack
