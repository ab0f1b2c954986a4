#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace norva {

// Takes all count bytes; a failure is raised by the callee.
using TLZMAWriteProc = std::function<void(const void* buffer, size_t count)>;
// Input bytes the encoder consumed since the previous report.
using TLZMAProgressProc = std::function<void(int64_t delta)>;

// Push encoder: input goes in with Compress, compressed bytes come out through
// the write callback in pieces of up to 64 KiB, starting with the 5-byte stream
// header (properties byte, dictionary size). Finish ends the stream with an
// end marker. Progress reports are throttled to one per 250 ms.
class TLZMACompressor {
public:
    static constexpr size_t kOutputBufferSize = 65536;

    // Level 1..4 selects dictionary size, fast bytes, match finder and mode.
    // When the input is known to be small, expectedInput shrinks the window
    // the encoder works with, and so its memory and set-up time (tens of
    // megabytes at the upper levels); the stream header still announces the
    // level's dictionary size.
    TLZMACompressor(int level, TLZMAProgressProc progressProc, TLZMAWriteProc writeProc,
                    uint64_t expectedInput = UINT64_MAX);
    TLZMACompressor(const TLZMACompressor&) = delete;
    TLZMACompressor& operator=(const TLZMACompressor&) = delete;
    virtual ~TLZMACompressor();

    void Compress(const void* buffer, size_t count);
    virtual void Finish();
    // Reports the input consumed since the last report now, unthrottled, so
    // that a caller can close its accounts at a boundary of its own.
    void ReportPendingProgress() { ReportProgress(true); }

    // What the stream header announces for the level.
    static uint32_t DictionarySizeFor(int level);

private:
    struct State;
    void Run(bool finishing, const char* what);
    void EmitOutput();
    void ReportProgress(bool force);

    TLZMAProgressProc progressProc_;
    TLZMAWriteProc writeProc_;
    std::unique_ptr<State> state_;
    std::vector<uint8_t> output_;
    uint64_t reported_ = 0;
    std::chrono::steady_clock::time_point lastReport_;
};

// One-shot encoder of a block in memory at level 3. The output block starts
// at twice the input length and grows when a tiny input compresses to more
// than that, so nothing is ever written past it.
class TLzmaBufCompressor : public TLZMACompressor {
public:
    TLzmaBufCompressor(const void* input, size_t inputSize);
    void Execute();

    const std::vector<uint8_t>& Output() const { return output_; }
    size_t OutputSize() const { return output_.size(); }

private:
    const void* input_;
    size_t inputSize_;
    std::vector<uint8_t> output_;
};

} // namespace norva
