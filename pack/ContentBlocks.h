#pragma once

#include "pack/LzmaDecompressor.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norva::pack {

// An entry's content decoded block by block (64 KiB at most, in one buffer)
// with its running CRC, so that each caller decides what a block goes to and
// when to stop. Decoding errors raise from Next.
// Threads: one thread at a time.
class ContentBlocks {
public:
    static constexpr size_t kBlockSize = 65536;

    ContentBlocks(TLZMADecompressor& decoder, uint64_t size);

    // Decodes the next block and adds it to the CRC; false once size bytes
    // were decoded.
    bool Next();
    const uint8_t* Data() const { return buffer_.data(); }
    size_t Length() const { return length_; }
    // Bytes decoded so far, the last block included.
    uint64_t Done() const { return done_; }
    // The CRC-32 of what was decoded so far.
    uint32_t Crc() const { return crc_; }
    // Writes the last block to the file; false when not all of it was taken.
    bool WriteTo(platform::File& file) const;

private:
    TLZMADecompressor& decoder_;
    uint64_t size_;
    uint64_t done_ = 0;
    uint32_t crc_ = 0;
    size_t length_ = 0;
    std::vector<uint8_t> buffer_;
};

} // namespace norva::pack
