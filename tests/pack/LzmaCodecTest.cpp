/*
 * Checks the LZMA encoder, the decoder and the allocator mostly by round trips over reproducible
 * sample data. The encoder pushes its output to a callback, while the decoder pulls input through
 * a read callback; the buffer variants wrap both around memory. A stream is one properties byte, a
 * four-byte dictionary size and the coded body, and many tests build or damage those first five
 * bytes directly. The decoder is told how many bytes to produce, so the tests carry the decoded
 * size along with each stream.
 */
#include "PackBuilder.h"

#include "pack/LzmaCompressor.h"
#include "pack/LzmaDecompressor.h"
#include "pack/LzmaErrors.h"
#include "pack/LzmaMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace norva {
namespace {

using test::Bytes;

// Alternates 10,000 bytes of each kind. The fixed seed makes each call give the same bytes, and a
// shorter sample is the beginning of a longer one, since size only decides where the data is cut.
std::string SampleData(size_t size)
{
    // Half text-like (compressible), half noise, so both coder paths run.
    std::mt19937 random(7);
    std::string data;
    data.reserve(size);
    while (data.size() < size) {
        if (data.size() % 20000 < 10000)
            data += "line " + std::to_string(data.size() % 97) + " of the sample\n";
        else
            data += static_cast<char>(random());
    }
    data.resize(size);
    return data;
}

// Serves the source piece by piece and returns 0 once it is used up, which the decoder takes as
// the end. Source and position are held by reference and pointer, so both must outlive the reader;
// the caller can watch or reset the position.
TLZMAReadProc ReaderOf(const Bytes& source, size_t* position)
{
    return [&source, position](void* buffer, size_t count) {
        const size_t n = std::min(count, source.size() - *position);
        std::memcpy(buffer, source.data() + *position, n);
        *position += n;
        return n;
    };
}

// The size must be the exact decoded length: one byte more would raise ldeStreamEnded, and fewer
// would leave the tail undecoded without an error.
std::string Decode(const Bytes& stream, size_t size)
{
    std::string out(size, '\0');
    TLzmaBufDecompressor decoder(stream.data(), stream.size(), out.data(), out.size());
    decoder.Execute();
    return out;
}

class LevelTest : public testing::TestWithParam<int> {};

TEST_P(LevelTest, RoundTripWritesHeaderOfTheLevel)
{
    const std::string data = SampleData(150000);
    const Bytes stream = test::Encode(data, GetParam());
    ASSERT_GT(stream.size(), 5u);
    // The byte packs the three parameters as (pb * 5 + lp) * 9 + lc, here (2 * 5 + 0) * 9 + 3 =
    // 93.
    EXPECT_EQ(stream[0], 93) << "lc=3 lp=0 pb=2";
    EXPECT_EQ(pack::GetLe32(stream.data() + 1), TLZMACompressor::DictionarySizeFor(GetParam()));
    EXPECT_EQ(Decode(stream, data.size()), data);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelTest, testing::Values(1, 2, 3, 4));

TEST(LzmaCompressor, ExpectedInputKeepsTheLevelsHeader)
{
    const std::string data = SampleData(100000);
    // The announced size runs from nothing through too little and exact to far too much. The
    // header must show level 3's 8 MiB dictionary each time, not one fitted to the announced size.
    for (const uint64_t expected : {0ull, 1000ull, 100000ull, 1ull << 40}) {
        Bytes out;
        TLZMACompressor encoder(3, nullptr, [&](const void* buffer, size_t count) {
            out.insert(out.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + count);
        }, expected);
        // The hint is only a hint: more input than announced still encodes.
        encoder.Compress(data.data(), data.size());
        encoder.Finish();
        EXPECT_EQ(pack::GetLe32(out.data() + 1), 0x800000u) << expected;
        EXPECT_EQ(Decode(out, data.size()), data);
    }
}

TEST(LzmaCompressor, RejectsLevelsOutsideTheTable)
{
    // The values just outside 1 to 4, and a negative one. The constructor itself throws, so the
    // callback is never used.
    for (int level : {0, 5, -1}) {
        try {
            TLZMACompressor encoder(level, nullptr, [](const void*, size_t) {});
            FAIL() << level;
        } catch (const ECompressInternalError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "lzma: TLZMACompressor.Create got invalid CompressionLevel " + std::to_string(level));
        }
    }
}

TEST(LzmaCompressor, PassesOutputInPiecesOfAtMost64KiBAndReportsAllInput)
{
    const std::string data = SampleData(600000);
    std::vector<size_t> pieces;
    Bytes out;
    int64_t reported = 0;
    // The progress callback receives increments rather than totals, hence the summing. Half of the
    // input is noise, which leaves some 300,000 bytes of output and so surely more than one 64 KiB
    // piece.
    TLZMACompressor encoder(1, [&](int64_t delta) { reported += delta; }, [&](const void* buffer, size_t count) {
        pieces.push_back(count);
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        out.insert(out.end(), bytes, bytes + count);
    });
    for (size_t at = 0; at < data.size(); at += 10000)
        encoder.Compress(data.data() + at, std::min<size_t>(10000, data.size() - at));
    encoder.Finish();
    EXPECT_GT(pieces.size(), 1u);
    for (size_t piece : pieces)
        EXPECT_LE(piece, TLZMACompressor::kOutputBufferSize);
    EXPECT_EQ(reported, static_cast<int64_t>(data.size()));
    EXPECT_EQ(Decode(out, data.size()), data);
}

TEST(LzmaBufCompressor, GrowsPastTwiceTheInputForTinyInputs)
{
    // For such inputs the five header bytes and the coder's own bytes outweigh the data: an empty
    // input still yields a stream, so an output buffer of twice the input, here 0, 8 or 2 bytes,
    // has to grow.
    for (const std::string& input : {std::string(), std::string(4, '\0'), std::string("x")}) {
        TLzmaBufCompressor encoder(input.data(), input.size());
        encoder.Execute();
        EXPECT_GT(encoder.OutputSize(), 2 * input.size());
        EXPECT_EQ(encoder.OutputSize(), encoder.Output().size());
        EXPECT_EQ(Decode(encoder.Output(), input.size()), input);
    }
}

TEST(LzmaDecompressor, PortionsOfAnySizeContinueOneStream)
{
    const std::string data = SampleData(200000);
    const Bytes stream = test::Encode(data, 2);
    size_t position = 0;
    TLZMADecompressor decoder(ReaderOf(stream, &position));
    std::string out(data.size(), '\0');
    size_t done = 0;
    // A hundred requests of one byte come first, so the later 64 KiB portions start at an odd
    // place and depend on the state kept between calls.
    for (size_t i = 0; i < 100; ++i, ++done)
        decoder.DecompressInto(out.data() + done, 1);
    while (done < data.size()) {
        const size_t n = std::min<size_t>(65536, data.size() - done);
        decoder.DecompressInto(out.data() + done, n);
        done += n;
    }
    EXPECT_EQ(out, data);
}

TEST(LzmaDecompressor, PullsInputIn64KiBRequestsAndStopsAfterTheEnd)
{
    const Bytes stream = test::Encode(SampleData(300000));
    size_t position = 0;
    std::vector<size_t> requests;
    int callsAfterEnd = 0;
    bool ended = false;
    auto inner = ReaderOf(stream, &position);
    TLZMADecompressor decoder([&](void* buffer, size_t count) {
        // Tests the flag before reading, so the read that first returns 0 is not counted, only
        // those after it.
        callsAfterEnd += ended ? 1 : 0;
        requests.push_back(count);
        const size_t n = inner(buffer, count);
        ended = ended || n == 0;
        return n;
    });
    // One byte more than the stream holds, which forces the decoder to look past the last data
    // byte and fail.
    std::string out(300001, '\0');
    EXPECT_THROW(decoder.DecompressInto(out.data(), out.size()), ECompressDataError);
    ASSERT_GT(requests.size(), 3u);
    // The header is fetched apart from the body: one properties byte, then four for the dictionary
    // size. After that each request asks for a full buffer, even if the source has less left.
    EXPECT_EQ(requests[0], 1u);
    EXPECT_EQ(requests[1], 4u);
    for (size_t i = 2; i < requests.size(); ++i)
        EXPECT_EQ(requests[i], TLZMADecompressor::kInputBufferSize);
    EXPECT_EQ(callsAfterEnd, 0);
}

// Puts a chosen five-byte header before a body whose own header was cut off, so a test can make
// the header wrong while the coded data stays intact.
Bytes WithHeader(uint8_t properties, uint32_t dictionarySize, const Bytes& body)
{
    Bytes stream = {properties};
    pack::PutLe32(stream, dictionarySize);
    stream.insert(stream.end(), body.begin(), body.end());
    return stream;
}

TEST(LzmaDecompressor, DataErrorCodes)
{
    const std::string data = SampleData(5000);
    const Bytes good = test::Encode(data);
    const Bytes body(good.begin() + 5, good.end());
    const Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    // Valid properties bytes stay below 9 * 5 * 5 = 225. The value (0 * 5 + 2) * 9 + 3 = 21 is in
    // range but means lc 3 and lp 2, a sum of 5 that fails only at decoder setup. If both header
    // fields are bad, the dictionary's code wins. With 3 bytes the properties and half of the
    // dictionary size arrive, which gives the second code, not the first.
    struct Case {
        const char* what;
        Bytes stream;
        size_t request;
        int code;
    } cases[] = {
        {"no byte at all", {}, 1, ldePropertiesMissing},
        {"source ends after 3 bytes", {93, 0, 0}, 1, ldeDictionarySizeMissing},
        {"properties byte 225", WithHeader(225, 0x10000, body), 1, ldePropertiesTooLarge},
        {"dictionary one above 32 MiB", WithHeader(93, 0x2000001, body), 1, ldeDictionaryTooLarge},
        {"dictionary checked before properties", WithHeader(225, 0x2000001, body), 1, ldeDictionaryTooLarge},
        {"dictionary negative as signed", WithHeader(93, 0x80000000, body), 1, ldeDictionaryTooLarge},
        {"lc + lp above 4", WithHeader((0 * 5 + 2) * 9 + 3, 0x10000, body), 1, ldeSetupCorrupt},
        {"garbage after the header", WithHeader(93, 0x10000, Bytes(64, 0xFF)), 10, ldeDataCorrupt},
        {"input runs out", truncated, data.size(), ldeDataCorrupt},
        {"end marker before the count", good, data.size() + 1, ldeStreamEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out(c.request, '\0');
        TLzmaBufDecompressor decoder(c.stream.data(), c.stream.size(), out.data(), out.size());
        try {
            decoder.Execute();
            ADD_FAILURE() << "no error";
        } catch (const ECompressDataError& e) {
            EXPECT_EQ(e.Code(), c.code);
            EXPECT_EQ(std::string(e.what()), "lzma: Compressed data is corrupted (" + std::to_string(c.code) + ")");
        }
    }
}

TEST(LzmaDecompressor, DictionarySizeZeroDecodesWithTheSmallestWindow)
{
    // LZMA decoders treat a dictionary below 4096 bytes as 4096. The 3000 bytes fit into that, so
    // no match can reach back beyond the window.
    const std::string data = SampleData(3000);
    Bytes stream = test::Encode(data);
    std::fill(stream.begin() + 1, stream.begin() + 5, 0);
    EXPECT_EQ(Decode(stream, data.size()), data);
}

TEST(LzmaDecompressor, AWindowAsLargeAsTheOutputDecodesAnyDictionary)
{
    // Noise repeated after 100,000 bytes: only matches that far back compress it.
    std::string data = SampleData(200000).substr(100000);
    data += data;
    const Bytes stream = test::Encode(data, 4);
    ASSERT_LT(stream.size(), data.size() * 3 / 4);
    size_t position = 0;
    // The second argument limits the window to the output's length. That is enough whatever
    // dictionary the header names, as a match cannot reach back before the first decoded byte.
    TLZMADecompressor decoder(ReaderOf(stream, &position), data.size());
    std::string out(data.size(), '\0');
    decoder.DecompressInto(out.data(), out.size());
    EXPECT_EQ(out, data);
}

// Windows of 2 MiB and more come from the huge-page allocator.
TEST(LzmaDecompressor, LargeWindowsDecodeAcrossTheirWholeSize)
{
    std::string pattern = SampleData(4096);
    std::string data;
    // The number after each copy makes the distance between copies 4096 plus its digits, so they
    // do not line up with the buffer, and the total passes 3 MiB.
    for (int i = 0; data.size() < (3 << 20) + 12345; ++i)
        data += pattern + std::to_string(i);
    const Bytes stream = test::Encode(data, 2);
    EXPECT_EQ(Decode(stream, data.size()), data);
}

// A worker decodes entry after entry with one decoder: each stream must start
// afresh whatever the one before left (another window, a data error).
TEST(LzmaDecompressor, OneDecoderServesStreamAfterStream)
{
    // Noise repeated after 100,000 bytes needs a window that reaches back so far.
    std::string farMatches = SampleData(200000).substr(100000);
    farMatches += farMatches;
    const std::string small = SampleData(3000);
    const std::string medium = SampleData(70000);
    // The order of the steps is the point: the window grows, shrinks and grows again, and a good
    // stream directly follows the failed one.
    struct Step {
        const char* what;
        Bytes stream;
        std::string data;  // empty: the stream is damaged
    } steps[] = {
        {"a small stream", test::Encode(small), small},
        {"a window far larger than the last", test::Encode(farMatches, 4), farMatches},
        {"a small window again", test::Encode(small, 2), small},
        {"a damaged stream", WithHeader(93, 0x10000, Bytes(64, 0xFF)), ""},
        {"a good stream after the data error", test::Encode(medium), medium},
        {"a far window after a smaller one", test::Encode(farMatches, 4), farMatches},
    };
    TLZMADecompressor decoder;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t size = step.data.empty() ? 100 : step.data.size();
        size_t position = 0;
        // The reader points at this round's position, so the decoder must not be asked for data
        // between the end of a round and the next StartStream.
        decoder.StartStream(ReaderOf(step.stream, &position), size);
        EXPECT_EQ(decoder.BytesUsed(), 0u);
        std::string out(size, '\0');
        if (step.data.empty()) {
            EXPECT_THROW(decoder.DecompressInto(out.data(), out.size()), ECompressDataError);
            continue;
        }
        decoder.DecompressInto(out.data(), out.size());
        EXPECT_EQ(out, step.data);
        EXPECT_GT(decoder.BytesUsed(), 5u);
        EXPECT_LE(decoder.BytesUsed(), step.stream.size()) << "counted from this stream's start";
    }
}

TEST(LzmaMemory, RefusesSizesThatOverflowAndServesSmallAndLarge)
{
    const lzma_allocator& allocator = *pack::LzmaAllocator();
    // The product of the two arguments does not fit in size_t. In the next call it does, but
    // rounding it up to a whole allocation unit would wrap around to a tiny size.
    EXPECT_EQ(allocator.alloc(allocator.opaque, SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(allocator.alloc(allocator.opaque, 1, SIZE_MAX - 1), nullptr) << "rounded up past the end";
    for (size_t size : {size_t{1}, size_t{4096}, (size_t{2} << 20) + 1}) {
        SCOPED_TRACE(size);
        auto* memory = static_cast<uint8_t*>(allocator.alloc(allocator.opaque, 1, size));
        ASSERT_NE(memory, nullptr);
        // Writing the first and the last byte shows that the whole block is usable. The sizes end
        // one byte above 2 MiB, and free is given only the pointer, so it must cope with small and
        // large blocks without being told the size.
        memory[0] = 1;
        memory[size - 1] = 2;
        allocator.free(allocator.opaque, memory);
    }
}

TEST(LzmaBufDecompressor, ExecuteRewindsTheSource)
{
    const std::string data = SampleData(70000);
    const Bytes stream = test::Encode(data);
    std::string out(data.size(), '\0');
    TLzmaBufDecompressor decoder(stream.data(), stream.size(), out.data(), out.size());
    decoder.Execute();
    // Clearing the output keeps the first run's result from passing for the second's.
    out.assign(out.size(), '\0');
    decoder.Execute();
    EXPECT_EQ(out, data);
}

} // namespace
} // namespace norva
