/*
 * Turns bytes into LZMA streams with liblzma's raw encoder, putting in front the five-byte header
 * that the encoder itself leaves out. Input given to Compress passes through Run, which gathers
 * output in one buffer and hands it to the write callback whenever it is full. Finish ends the
 * stream and hands over the rest, so it must come last. TLzmaBufCompressor uses the same path to
 * compress one block into memory.
 */
#include "pack/LzmaCompressor.h"

#include "pack/ByteOrder.h"
#include "pack/LzmaErrors.h"
#include "platform/Format.h"

#include <algorithm>
#include <lzma.h>
#include <new>
#include <string>

namespace norva {

namespace {

// The encoder settings of one level. Level n uses row n - 1, so level 3 has a dictionary of
// 0x800000 bytes, or 8 MiB.
struct LevelRow {
    lzma_mode mode;
    uint32_t dictionarySize;
    uint32_t fastBytes;
    lzma_match_finder matchFinder;
};

// Algorithm 0 is the fast mode; the hash-chain finder suits it, binary trees
// the normal mode. "BT4b" of the table is BT4 here.
constexpr LevelRow kLevels[] = {
    {LZMA_MODE_FAST, 0x8000, 32, LZMA_MF_HC3},
    {LZMA_MODE_NORMAL, 0x200000, 32, LZMA_MF_BT4},
    {LZMA_MODE_NORMAL, 0x800000, 64, LZMA_MF_BT4},
    {LZMA_MODE_NORMAL, 0x2000000, 64, LZMA_MF_BT4},
};

// These go both into the encoder's options and into the first header byte; if the two differed, a
// decoder would misread the stream.
constexpr uint32_t kLc = 3, kLp = 0, kPb = 2;
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

} // namespace

// Owns the liblzma stream, so that lzma_end also runs when the constructor throws.
// LZMA_STREAM_INIT makes that call valid even if no encoder was set up.
struct TLZMACompressor::State {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~State() { lzma_end(&stream); }
};

uint32_t TLZMACompressor::DictionarySizeFor(int level)
{
    if (level < 1 || level > 4)
        throw ECompressInternalError("TLZMACompressor.Create got invalid CompressionLevel " + std::to_string(level));
    return kLevels[level - 1].dictionarySize;
}

TLZMACompressor::TLZMACompressor(int level, TLZMAProgressProc progressProc, TLZMAWriteProc writeProc,
                                 uint64_t expectedInput)
    : progressProc_(std::move(progressProc)), writeProc_(std::move(writeProc)),
      lastReport_(std::chrono::steady_clock::now())
{
    // At level 3 with 100000 bytes expected, the header says 0x800000 while the encoder works with
    // 100000. An expectation of 100 is raised to liblzma's minimum of 4096, and UINT64_MAX gives
    // the level's full size.
    const uint32_t dictionarySize = DictionarySizeFor(level);
    const LevelRow& row = kLevels[level - 1];
    lzma_options_lzma options{};
    // Gives a value to the options that are not set below, such as the search depth.
    lzma_lzma_preset(&options, 6);
    // The header announces the level's dictionary; the encoder may use less of
    // it, which every decoder of that header handles.
    options.dict_size = static_cast<uint32_t>(
        std::min<uint64_t>(dictionarySize, std::max<uint64_t>(expectedInput, LZMA_DICT_SIZE_MIN)));
    options.nice_len = row.fastBytes;
    options.mf = row.matchFinder;
    options.mode = row.mode;
    options.lc = kLc;
    options.lp = kLp;
    options.pb = kPb;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    auto state = std::make_unique<State>();
    const lzma_ret ret = lzma_raw_encoder(&state->stream, filters);
    if (ret == LZMA_MEM_ERROR)
        throw std::bad_alloc();
    if (ret != LZMA_OK)
        throw ECompressInternalError("LZMA_Init failed");
    state_ = std::move(state);

    // The raw encoder writes no header; the stream's readers expect one.
    output_.reserve(kOutputBufferSize);
    // With the values above this is (2 * 5 + 0) * 9 + 3 = 93, or 0x5D. The header waits in output_
    // and leaves with the first data, so the write callback is not called during construction.
    output_.push_back(static_cast<uint8_t>((kPb * 5 + kLp) * 9 + kLc));
    pack::PutLe32(output_, dictionarySize);
}

TLZMACompressor::~TLZMACompressor() = default;

void TLZMACompressor::EmitOutput()
{
    if (output_.empty())
        return;
    writeProc_(output_.data(), output_.size());
    output_.clear();
}

// Reports the input consumed since the last report, as a difference. Force skips the waiting time,
// but without new input there is still no report.
void TLZMACompressor::ReportProgress(bool force)
{
    if (!progressProc_)
        return;
    const uint64_t consumed = state_->stream.total_in;
    const auto now = std::chrono::steady_clock::now();
    if (consumed == reported_ || (!force && now - lastReport_ < kProgressInterval))
        return;
    lastReport_ = now;
    const auto delta = static_cast<int64_t>(consumed - reported_);
    reported_ = consumed;
    progressProc_(delta);
}

// Calls the encoder until it has taken all the input or, when finishing, until it signals the end
// of the stream. The encoder may keep input back, so output can appear in a later call.
void TLZMACompressor::Run(bool finishing, const char* what)
{
    lzma_stream& stream = state_->stream;
    for (;;) {
        const size_t used = output_.size();
        // Opens the whole buffer to the encoder behind the bytes already waiting; the second
        // resize cuts it back to what was really filled.
        output_.resize(kOutputBufferSize);
        stream.next_out = output_.data() + used;
        stream.avail_out = kOutputBufferSize - used;
        const lzma_ret ret = lzma_code(&stream, finishing ? LZMA_FINISH : LZMA_RUN);
        output_.resize(kOutputBufferSize - stream.avail_out);
        if (ret == LZMA_MEM_ERROR)
            throw std::bad_alloc();
        if (ret != LZMA_OK && ret != LZMA_STREAM_END)
            throw ECompressInternalError(Format("%s: LZMA_Encode failed with code 0x%.8x", what, static_cast<unsigned>(ret)));
        // A full buffer is emptied at once, so the next call always has room to write into.
        if (output_.size() == kOutputBufferSize)
            EmitOutput();
        ReportProgress(false);
        if (finishing ? ret == LZMA_STREAM_END : stream.avail_in == 0)
            return;
    }
}

void TLZMACompressor::Compress(const void* buffer, size_t count)
{
    lzma_stream& stream = state_->stream;
    stream.next_in = static_cast<const uint8_t*>(buffer);
    stream.avail_in = count;
    Run(false, "Compress");
    // The caller's buffer was consumed and may go away, so no pointer to it is kept.
    stream.next_in = nullptr;
}

void TLZMACompressor::Finish()
{
    Run(true, "Finish");
    // Run passes on full buffers only; the part-filled last one goes out here.
    EmitOutput();
    // The last bytes are reported too, so that the reports add up to the input.
    ReportProgress(true);
}

// Keeps just the pointer to the input, so the block must stay alive until Execute has run. The
// callback refers to this object while its base is still being built, which works because the base
// constructor does not call it.
TLzmaBufCompressor::TLzmaBufCompressor(const void* input, size_t inputSize)
    : TLZMACompressor(3, nullptr,
                      [this](const void* buffer, size_t count) {
                          const auto* bytes = static_cast<const uint8_t*>(buffer);
                          output_.insert(output_.end(), bytes, bytes + count);
                      },
                      inputSize),
      input_(input), inputSize_(inputSize)
{
    // Room to avoid regrowing, not a limit: insert still enlarges the buffer if needed.
    output_.reserve(2 * inputSize);
}

// Meant to run once per object, since Finish closes the stream.
void TLzmaBufCompressor::Execute()
{
    Compress(input_, inputSize_);
    Finish();
}

} // namespace norva
