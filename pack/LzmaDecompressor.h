#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace norva {

// Source of compressed bytes: fills up to count bytes, answers how many it
// placed (0 = end of input).
using TLZMAReadProc = std::function<size_t(void* buffer, size_t count)>;

// Decodes one LZMA stream (5-byte header: properties byte, 32-bit dictionary
// size; then LZMA1 data without a size field) in exact portions. Successive
// DecompressInto calls continue the same stream, which is how a solid pack is
// read entry after entry. A data error leaves the object unusable for the
// stream.
class TLZMADecompressor {
public:
    static constexpr size_t kInputBufferSize = 65536;
    static constexpr uint32_t kMaxDictionarySize = 0x2000000;
    static constexpr uint8_t kMaxProperties = 224;

    // When the stream is known to decode to at most outputLimit bytes, a
    // window of that size serves whatever dictionary the header declares (no
    // match can reach further back than the output goes), so a small entry
    // costs a small window.
    explicit TLZMADecompressor(TLZMAReadProc readProc = {}, uint64_t outputLimit = UINT64_MAX);
    TLZMADecompressor(const TLZMADecompressor&) = delete;
    TLZMADecompressor& operator=(const TLZMADecompressor&) = delete;
    virtual ~TLZMADecompressor();

    // Produces exactly count decoded bytes or raises ECompressDataError /
    // ECompressInternalError.
    void DecompressInto(void* buffer, size_t count);
    // Compressed bytes the stream has used so far, its 5-byte header included.
    uint64_t BytesUsed() const;
    // Ends the stream, so that the next call starts another from readProc.
    // The decoder keeps what liblzma allocated, which a run of small
    // streams would otherwise set up and free again at every one.
    void StartStream(TLZMAReadProc readProc, uint64_t outputLimit);

protected:
    // Forgets the decoder state, so that the next call starts a new stream.
    void Restart();

private:
    struct State;
    void ReadStreamHeader();
    bool FillInput();

    TLZMAReadProc readProc_;
    uint64_t outputLimit_;
    bool endOfInput_ = false;
    bool started_ = false;  // the stream's header was read
    std::unique_ptr<State> state_;
    // Made when first filled, so that making a decoder cannot fail (a
    // worker makes one before the jobs that report failures), and not
    // cleared: a pack of many small files fills one per batch of entries.
    std::unique_ptr<uint8_t[]> input_;
};

// One-shot variant: decodes exactly destSize bytes from a block in memory.
class TLzmaBufDecompressor : public TLZMADecompressor {
public:
    TLzmaBufDecompressor(const void* source, size_t sourceSize, void* dest, size_t destSize);
    void Execute();

private:
    size_t ReadSource(void* buffer, size_t count);

    const uint8_t* source_;
    size_t sourceSize_;
    size_t readPosition_ = 0;
    void* dest_;
    size_t destSize_;
};

} // namespace norva
