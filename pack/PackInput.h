#pragma once

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norva::pack {

// Reads a pack from a position of its own through a buffer, so that the
// short reads of many small streams (header byte, dictionary size, data)
// cost one system call per buffer instead of a seek and three reads each.
// Reads never move the file's own position.
// Threads: one thread at a time.
class PackInput {
public:
    static constexpr size_t kBufferSize = 256 * 1024;
    // Requests of this size or more go straight to the file: the decoder
    // asks for its 64 KiB blocks so, and copying them would gain nothing.
    static constexpr size_t kDirectReadSize = 64 * 1024;

    explicit PackInput(const platform::File& file) : file_(file) {}

    void Seek(uint64_t position) { position_ = position; }
    uint64_t Position() const { return position_; }
    // Up to count bytes from the position on, fewer only at the end of the
    // file; -1 when the file cannot be read.
    int64_t Read(void* buffer, size_t count);
    // Drops what was read ahead; required after the file was written.
    void Forget() { buffered_ = 0; }

private:
    const platform::File& file_;
    uint64_t position_ = 0;
    std::vector<uint8_t> buffer_;
    uint64_t bufferStart_ = 0;
    size_t buffered_ = 0;
};

} // namespace norva::pack
