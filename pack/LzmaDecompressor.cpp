#include "pack/LzmaDecompressor.h"

#include "pack/ByteOrder.h"
#include "pack/LzmaErrors.h"
#include "pack/LzmaMemory.h"
#include "platform/Format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <lzma.h>
#include <new>

namespace norva {

namespace {
constexpr uint32_t kMaxLcPlusLp = 4;
constexpr uint64_t kStreamHeaderSize = 5;
}

struct TLZMADecompressor::State {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~State() { lzma_end(&stream); }
};

TLZMADecompressor::TLZMADecompressor(TLZMAReadProc readProc, uint64_t outputLimit)
    : readProc_(std::move(readProc)), outputLimit_(outputLimit)
{
}

TLZMADecompressor::~TLZMADecompressor() = default;

void TLZMADecompressor::Restart()
{
    started_ = false;
    endOfInput_ = false;
    if (state_) {
        state_->stream.next_in = nullptr;
        state_->stream.avail_in = 0;
    }
}

void TLZMADecompressor::StartStream(TLZMAReadProc readProc, uint64_t outputLimit)
{
    readProc_ = std::move(readProc);
    outputLimit_ = outputLimit;
    Restart();
}

void TLZMADecompressor::ReadStreamHeader()
{
    uint8_t properties = 0;
    if (readProc_(&properties, 1) != 1)
        throw ECompressDataError(ldePropertiesMissing);
    uint8_t sizeBytes[4];
    if (readProc_(sizeBytes, 4) != 4)
        throw ECompressDataError(ldeDictionarySizeMissing);
    const uint32_t dictionarySize = pack::GetLe32(sizeBytes);
    // Negative as a signed value is covered: such sizes exceed the limit too.
    if (dictionarySize > kMaxDictionarySize)
        throw ECompressDataError(ldeDictionaryTooLarge);
    if (properties > kMaxProperties)
        throw ECompressDataError(ldePropertiesTooLarge);

    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 0);
    options.pb = properties / 45;
    options.lp = (properties % 45) / 9;
    options.lc = properties % 9;
    // liblzma's LZMA1 takes lc + lp <= 4 only; any other split of a properties
    // byte up to 224 is set-up data it cannot decode.
    if (options.lc + options.lp > kMaxLcPlusLp)
        throw ECompressDataError(ldeSetupCorrupt);
    // A stream may declare a dictionary below liblzma's minimum (even 0);
    // a larger window decodes such a stream just the same. The output limit
    // is rounded up to a power of two, so that a decoder used for stream
    // after stream mostly keeps the window it has.
    const uint64_t window = std::bit_ceil(std::min<uint64_t>(outputLimit_, kMaxDictionarySize));
    options.dict_size = static_cast<uint32_t>(
        std::max<uint64_t>(std::min<uint64_t>(dictionarySize, window), LZMA_DICT_SIZE_MIN));
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    if (!state_) {
        state_ = std::make_unique<State>();
        state_->stream.allocator = pack::LzmaAllocator();
    }
    // Set up again on the same stream, liblzma reuses its memory; a failed
    // set-up leaves the stream ended, ready for another.
    switch (const lzma_ret ret = lzma_raw_decoder(&state_->stream, filters)) {
    case LZMA_OK:
        break;
    case LZMA_MEM_ERROR:
        throw std::bad_alloc();
    // liblzma accepts lc + lp <= 4 only; any other split of a properties byte
    // up to 224 is set-up data it cannot decode.
    case LZMA_OPTIONS_ERROR:
    case LZMA_DATA_ERROR:
        throw ECompressDataError(ldeSetupCorrupt);
    default:
        throw ECompressInternalError(Format("LzmaDecoderInit failed (%d)", static_cast<int>(ret)));
    }
    started_ = true;
}

bool TLZMADecompressor::FillInput()
{
    if (endOfInput_)
        return false;
    if (!input_)
        input_ = std::make_unique_for_overwrite<uint8_t[]>(kInputBufferSize);
    const size_t n = std::min(readProc_(input_.get(), kInputBufferSize), kInputBufferSize);
    if (n == 0) {
        endOfInput_ = true;
        return false;
    }
    state_->stream.next_in = input_.get();
    state_->stream.avail_in = n;
    return true;
}

void TLZMADecompressor::DecompressInto(void* buffer, size_t count)
{
    if (!started_)
        ReadStreamHeader();
    lzma_stream& stream = state_->stream;
    stream.next_out = static_cast<uint8_t*>(buffer);
    stream.avail_out = count;
    while (stream.avail_out > 0) {
        const bool haveInput = stream.avail_in > 0 || FillInput();
        const size_t inBefore = stream.avail_in;
        const size_t outBefore = stream.avail_out;
        const lzma_ret ret = lzma_code(&stream, LZMA_RUN);
        if (ret == LZMA_STREAM_END) {
            if (stream.avail_out > 0)
                throw ECompressDataError(ldeStreamEnded);
            break;
        }
        if (ret == LZMA_DATA_ERROR || ret == LZMA_BUF_ERROR)
            throw ECompressDataError(ldeDataCorrupt);
        if (ret == LZMA_MEM_ERROR)
            throw std::bad_alloc();
        if (ret != LZMA_OK)
            throw ECompressInternalError(Format("LzmaDecode failed (%d)", static_cast<int>(ret)));
        // Without more input the decoder cannot go on: the data is cut short.
        if (!haveInput && stream.avail_in == inBefore && stream.avail_out == outBefore)
            throw ECompressDataError(ldeDataCorrupt);
    }
}

uint64_t TLZMADecompressor::BytesUsed() const
{
    return started_ ? kStreamHeaderSize + state_->stream.total_in : 0;
}

TLzmaBufDecompressor::TLzmaBufDecompressor(const void* source, size_t sourceSize, void* dest, size_t destSize)
    : TLZMADecompressor([this](void* buffer, size_t count) { return ReadSource(buffer, count); }),
      source_(static_cast<const uint8_t*>(source)), sourceSize_(sourceSize), dest_(dest), destSize_(destSize)
{
}

size_t TLzmaBufDecompressor::ReadSource(void* buffer, size_t count)
{
    const size_t n = std::min(count, sourceSize_ - readPosition_);
    if (n > 0)
        std::memcpy(buffer, source_ + readPosition_, n);
    readPosition_ += n;
    return n;
}

void TLzmaBufDecompressor::Execute()
{
    readPosition_ = 0;
    Restart();
    DecompressInto(dest_, destSize_);
}

} // namespace norva
