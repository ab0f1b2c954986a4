// Helper of the pack benchmark:
//   corpus DIR MIB FILES [even]
//                         writes a deterministic tree of mixed text and binary
//                         files; their sizes spread log-uniformly from 256 bytes
//                         to 4 MiB, or with "even" from half the mean to one
//                         and a half times it, so that no one file outweighs
//                         the rest
//   small DIR COUNT       writes COUNT tiny text files (0 to 1 KiB) in 10 x 10 folders
//   streams PACK DIR      writes each LZMA stream of a pack without its 5-byte
//                         header (what a raw decoder takes) and prints the
//                         stream settings in the form xz's --lzma1 option takes
//   decode PACK           decodes every stream of a pack with liblzma alone,
//                         output discarded: the floor for extraction time
//   folders PACK COUNT    writes a pack of COUNT folder entries, whose reading
//                         shows the memory an entry costs
//   map PACK FILE         writes the pack's map stream as an .lzma file (its
//                         header with the decoded size added), so that xz can
//                         time decoding the map alone: the floor for list
//   files PACK DIR JOBS unnamed|named
//                         makes the pack's files in DIR on JOBS threads with
//                         their sizes (zeros), times and attributes, nothing
//                         decoded and nothing checked: unnamed, each is made
//                         without a name in DIR and linked into its folder,
//                         as extraction does; named, made by its name, as
//                         tar does. The floor for extracting small files

#include "pack/ContentBlocks.h"
#include "pack/EntryName.h"
#include "pack/LzmaArchive.h"
#include "pack/SourceFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <lzma.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using norva::TLZMAArchive;
using norva::TLZMAFileInfo;

namespace {

constexpr size_t kBlock = 65536;

// Ends the whole process, also when called from a worker thread of MakeFiles. std::exit does not
// unwind the stack, so the local objects of the callers are not destroyed.
[[noreturn]] void Fail(const std::string& text)
{
    std::fprintf(stderr, "pack-bench-helper: %s\n", text.c_str());
    std::exit(1);
}

// Fixed generator outputs (not std distributions, whose results differ
// between library versions), so the corpus is the same everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    uint64_t Next() { return engine_(); }
    uint64_t Below(uint64_t n) { return engine_() % n; }
    // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53, so the
    // result starts at 0 and never reaches 1.
    double Unit() { return static_cast<double>(engine_() >> 11) / 9007199254740992.0; }

private:
    std::mt19937_64 engine_;
};

std::vector<std::string> Vocabulary(Random& random)
{
    static const char* const syllables[] = {"ka", "ro", "ne", "vi", "sta", "lo", "mi", "de", "pre", "tor", "an", "el",
                                            "ус", "та", "но", "вка", "про", "гра", "мма", "фай", "лы", "ко", "ман", "да"};
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string word;
        const uint64_t parts = 1 + random.Below(4);
        for (uint64_t p = 0; p < parts; ++p)
            word += syllables[random.Below(std::size(syllables))];
        words.push_back(word);
    }
    return words;
}

// Adds lines of 4 to 15 words until out holds size bytes, then cuts the excess. The loop looks at
// the whole length of out, so the caller clears it first; size 0 leaves it empty.
void TextContent(Random& random, const std::vector<std::string>& words, size_t size, std::string& out)
{
    while (out.size() < size) {
        const uint64_t count = 4 + random.Below(12);
        for (uint64_t i = 0; i < count; ++i) {
            // Zipf-like: a few words are very common, as in real text.
            const double u = random.Unit();
            // Cubing pulls the draw towards the start of the list: u = 0.5 gives 0.125 * 2999,
            // word 374, so half of the draws fall on the first eighth of the words.
            out += words[static_cast<size_t>(std::pow(u, 3.0) * static_cast<double>(words.size() - 1))];
            out += i + 1 < count ? ' ' : '\n';
        }
        if (random.Below(10) == 0)
            out += "value_" + std::to_string(random.Below(100000)) + " = " + std::to_string(random.Next() % 1000) + ";\n";
    }
    out.resize(size);
}

// Like program code and data: tables of small numbers, repeated blocks with
// changes, and stretches of noise.
void BinaryContent(Random& random, size_t size, std::string& out)
{
    while (out.size() < size) {
        switch (random.Below(4)) {
        case 0:
            for (int i = 0; i < 256; ++i) {
                // A value from 0 to 63 lands in the lowest or the second byte, so at least three
                // of the four bytes are zero, as in tables of small integers.
                const uint32_t v = static_cast<uint32_t>(random.Below(64)) << (8 * random.Below(2));
                out.append(reinterpret_cast<const char*>(&v), 4);
            }
            break;
        case 1:
            // With more than 4096 bytes present, from cannot fall below 1: 4097 - 1 - 4095 = 1.
            // With fewer, this turn adds nothing and the loop draws again.
            if (out.size() > 4096) {
                const size_t from = out.size() - 1 - random.Below(4096);
                const size_t length = 64 + random.Below(1024);
                // out grows by one byte per turn, so the divisor stays above i and the index is
                // simply from + i. A copy longer than the distance runs on into its own output:
                // starting two bytes before the end, it repeats that pair, with about one byte in
                // twenty replaced by noise.
                for (size_t i = 0; i < length; ++i)
                    out += random.Below(20) == 0 ? static_cast<char>(random.Next()) : out[from + i % (out.size() - from)];
            }
            break;
        case 2:
            for (int i = 0; i < 128; ++i)
                out += static_cast<char>(random.Next());
            break;
        default:
            out.append(64 + random.Below(512), static_cast<char>(random.Below(3) == 0 ? 0xFF : 0));
            break;
        }
    }
    out.resize(size);
}

void NoiseContent(Random& random, size_t size, std::string& out)
{
    while (out.size() < size) {
        const uint64_t v = random.Next();
        out.append(reinterpret_cast<const char*>(&v), 8);
    }
    out.resize(size);
}

// Works in two passes: the first draws a relative size for each file, the second scales the sizes
// to the requested total and writes the files. Words, sizes and contents come from one generator
// in turn, so one more draw anywhere changes everything after it.
void MakeCorpus(const std::string& root, double mebibytes, size_t files, bool even)
{
    Random random(20240806);
    const std::vector<std::string> words = Vocabulary(random);
    // Sizes spread log-uniformly from 256 bytes to 4 MiB, or evenly from a
    // half to one and a half, then scaled to the total.
    std::vector<double> sizes;
    double sum = 0;
    for (size_t i = 0; i < files; ++i) {
        const double unit = random.Unit();
        // A uniform draw between the logarithms gives each doubling of size the same share of
        // files: unit = 0.5 yields 32768 bytes, the geometric middle of 256 and 4194304.
        sizes.push_back(even ? 0.5 + unit : std::exp(std::log(256.0) + unit * (std::log(4194304.0) - std::log(256.0))));
        sum += sizes.back();
    }
    // The limits above hold before scaling only: if the sizes add up to 10 MiB and 20 MiB are
    // asked for, each file doubles and the largest may reach 8 MiB.
    const double scale = mebibytes * 1048576.0 / sum;
    std::string content;
    for (size_t i = 0; i < files; ++i) {
        // 37 and 5 have no common factor, so the files go round 185 different folders; file 190
        // lands in dir5/sub0.
        const fs::path dir = fs::path(root) / ("dir" + std::to_string(i % 37)) / ("sub" + std::to_string(i % 5));
        fs::create_directories(dir);
        const auto size = static_cast<size_t>(sizes[i] * scale);
        content.clear();
        // Of twenty values, ten give text, seven binary and three noise: about 50, 35 and 15
        // percent of the files by number, not by bytes.
        const uint64_t kind = random.Below(20);
        std::string name = "file" + std::to_string(i);
        if (kind < 10) {
            TextContent(random, words, size, content);
            name += ".txt";
        } else if (kind < 17) {
            BinaryContent(random, size, content);
            name += ".bin";
        } else {
            NoiseContent(random, size, content);
            name += ".dat";
        }
        std::ofstream(dir / name, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }
}

void MakeSmallFiles(const std::string& root, size_t count)
{
    Random random(20240807);
    const std::vector<std::string> words = Vocabulary(random);
    std::string content;
    for (size_t i = 0; i < count; ++i) {
        // The last digit of i picks the part and the tens digit the group: file 237 goes to
        // part7/group3. The first hundred files therefore meet every folder once, and later ones
        // need no creation.
        const fs::path dir = fs::path(root) / ("part" + std::to_string(i % 10)) / ("group" + std::to_string(i / 10 % 10));
        if (i < 100)
            fs::create_directories(dir);
        content.clear();
        TextContent(random, words, static_cast<size_t>(random.Below(1025)), content);
        std::ofstream(dir / ("note" + std::to_string(i) + ".txt"), std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
    }
}

// Reads exactly size bytes or ends the program. The file position is left just behind the range,
// which DecodeAll relies on to read on from a stream's header.
std::vector<uint8_t> ReadRange(std::FILE* file, uint64_t offset, uint64_t size)
{
    std::vector<uint8_t> bytes(size);
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(bytes.data(), 1, size, file) != size)
        Fail("cannot read the pack");
    return bytes;
}

// A stream's place in the pack file: size counts the packed bytes with the 5-byte header,
// decodedSize the bytes that come out.
struct Stream {
    uint64_t offset;
    uint64_t size;
    uint64_t decodedSize;
};

// The streams of a pack: one per file entry, or the one solid stream.
std::vector<Stream> Streams(const std::string& packName)
{
    TLZMAArchive archive(packName);
    std::vector<Stream> streams;
    uint64_t total = 0;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i) {
        const TLZMAFileInfo& entry = *archive.FileMap().Items(i);
        if (entry.IsDirectory())
            continue;
        total += entry.Size;
        if (!archive.IsSolid())
            streams.push_back({entry.Offset, entry.PackedSize, entry.Size});
    }
    if (archive.IsSolid()) {
        // The solid stream fills the space between the archive header and the marker in front of
        // the map, so its size follows from MapOffset.
        const uint64_t begin = archive.Header().HeaderSize();
        streams.push_back({begin, archive.Header().MapOffset - norva::TLzmaArchiveHeader::kMarkerSize - begin, total});
    }
    return streams;
}

// Settings are taken from the first stream that has a full header and printed once, for all the
// written files.
void WriteStreams(const std::string& packName, const std::string& dir)
{
    const std::vector<Stream> streams = Streams(packName);
    std::FILE* pack = std::fopen(packName.c_str(), "rb");
    if (pack == nullptr)
        Fail("cannot open " + packName);
    fs::create_directories(dir);
    std::string settings;
    for (size_t i = 0; i < streams.size(); ++i) {
        const std::vector<uint8_t> bytes = ReadRange(pack, streams[i].offset, streams[i].size);
        if (settings.empty() && bytes.size() >= 5) {
            // The first byte packs three settings as (pb * 5 + lp) * 9 + lc: 93 gives lc = 3, lp =
            // 0 and pb = 2.
            const unsigned props = bytes[0];
            // The dictionary size is little-endian: 00 00 80 00 is 8388608. The cast keeps the top
            // byte from being shifted into the sign of an int.
            const uint32_t dict = bytes[1] | bytes[2] << 8 | bytes[3] << 16 | static_cast<uint32_t>(bytes[4]) << 24;
            settings = "lc=" + std::to_string(props % 9) + ",lp=" + std::to_string(props % 45 / 9) +
                       ",pb=" + std::to_string(props / 45) + ",dict=" + std::to_string(dict);
        }
        char name[32];
        std::snprintf(name, sizeof name, "%06zu.lzma", i);
        std::ofstream(fs::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()) + 5, static_cast<std::streamsize>(bytes.size() - 5));
    }
    std::fclose(pack);
    std::printf("%s\n", settings.c_str());
}

// Gives every stream a fresh raw decoder set up from its own 5-byte header, and overwrites one
// output buffer again and again, so no decoded data is kept.
void DecodeAll(const std::string& packName)
{
    const std::vector<Stream> streams = Streams(packName);
    std::FILE* pack = std::fopen(packName.c_str(), "rb");
    if (pack == nullptr)
        Fail("cannot open " + packName);
    std::vector<uint8_t> in(kBlock);
    std::vector<uint8_t> out(kBlock);
    uint64_t decoded = 0;
    for (const Stream& s : streams) {
        std::vector<uint8_t> header = ReadRange(pack, s.offset, 5);
        lzma_options_lzma options{};
        lzma_lzma_preset(&options, 6);
        options.lc = header[0] % 9;
        options.lp = header[0] % 45 / 9;
        options.pb = header[0] / 45;
        options.dict_size = header[1] | header[2] << 8 | header[3] << 16 | static_cast<uint32_t>(header[4]) << 24;
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream strm = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
            Fail("decoder set-up failed");
        uint64_t left = s.size - 5;
        uint64_t produced = 0;
        // A raw stream need not mark its end, so the loop stops by the decoded size, and the
        // output space is limited to what is still due.
        while (produced < s.decodedSize) {
            // New input is read only when the last block is used up, and never beyond this stream.
            // If it runs out early, lzma_code stops making progress and returns LZMA_BUF_ERROR,
            // which ends in Fail rather than an endless loop.
            if (strm.avail_in == 0 && left > 0) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, left));
                if (std::fread(in.data(), 1, n, pack) != n)
                    Fail("cannot read the pack");
                left -= n;
                strm.next_in = in.data();
                strm.avail_in = n;
            }
            const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kBlock, s.decodedSize - produced));
            strm.next_out = out.data();
            strm.avail_out = wanted;
            const lzma_ret ret = lzma_code(&strm, LZMA_RUN);
            produced += wanted - strm.avail_out;
            // An end marker finishes the stream even below the expected size; the printed total
            // counts the bytes really produced.
            if (ret == LZMA_STREAM_END)
                break;
            if (ret != LZMA_OK)
                Fail("decoding failed");
        }
        lzma_end(&strm);
        decoded += produced;
    }
    std::fclose(pack);
    std::printf("%llu bytes decoded from %zu streams\n", static_cast<unsigned long long>(decoded), streams.size());
}

// An .lzma file begins with 13 bytes: the 5 the pack's stream already has, then the decoded size
// in 8. Only that size is added; the compressed data is copied as it is.
void WriteMap(const std::string& packName, const std::string& fileName)
{
    uint64_t mapOffset = 0;
    uint32_t mapSize = 0;
    {
        TLZMAArchive archive(packName);
        mapOffset = archive.Header().MapOffset;
        mapSize = archive.Header().MapSize;
    }
    std::FILE* pack = std::fopen(packName.c_str(), "rb");
    if (pack == nullptr || std::fseek(pack, 0, SEEK_END) != 0)
        Fail("cannot open " + packName);
    const auto length = static_cast<uint64_t>(std::ftell(pack));
    std::vector<uint8_t> stream = ReadRange(pack, mapOffset, length - mapOffset);
    std::fclose(pack);
    std::vector<uint8_t> size(8);
    // Lowest byte first: a size of 70000 (0x11170) becomes 70 11 01 00 00 00 00 00.
    for (int i = 0; i < 8; ++i)
        size[i] = static_cast<uint8_t>(uint64_t{mapSize} >> (8 * i));
    stream.insert(stream.begin() + 5, size.begin(), size.end());
    std::ofstream(fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
}

void MakeFolders(const std::string& packName, size_t count)
{
    // Per-entry, so that its flush also shows the duplicate-name search.
    TLZMAArchive archive(packName);
    char name[32];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "folder%07zu", i);
        archive.AddDirectory(name, 0, 0x5A8B6000);
    }
    archive.Close();
}

// The calling thread first makes and opens all folders and lists the files; the worker threads
// then only make files and read the shared lists, so they need no lock.
void MakeFiles(const std::string& packName, const std::string& root, unsigned jobs, bool unnamed)
{
    struct Planned {
        // Points into the folders map, whose nodes stay in place as others are added, so the
        // pointer holds until the function returns.
        const norva::platform::Directory* folder;
        std::string name;
        uint64_t size;
        uint32_t dateTime;
        uint32_t attributes;
    };
    TLZMAArchive archive(packName);
    std::map<std::string, norva::platform::Directory> folders;
    std::vector<Planned> files;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i) {
        const TLZMAFileInfo* entry = archive.FileMap().Items(i);
        if (entry->IsDirectory())
            continue;
        const std::vector<std::string> path = norva::pack::SplitEntryPath(entry->Name);
        fs::path folder = root;
        for (size_t j = 0; j + 1 < path.size(); ++j)
            folder /= path[j];
        auto [where, made] = folders.try_emplace(folder.string());
        if (made) {
            fs::create_directories(folder);
            where->second = norva::platform::Directory::Open(folder.string());
        }
        files.push_back({&where->second, path.back(), entry->Size, entry->DateTime, entry->Attributes});
    }
    const norva::platform::Directory top = norva::platform::Directory::Open(root);
    const std::vector<uint8_t> zeros(kBlock);
    std::vector<std::thread> threads;
    for (unsigned job = 0; job < jobs; ++job) {
        threads.emplace_back([&, job] {
            // Each thread takes every jobs-th file: with 4 jobs, job 1 makes files 1, 5, 9 and so
            // on, so no file is made twice.
            for (size_t i = job; i < files.size(); i += jobs) {
                const Planned& file = files[i];
                norva::platform::File made =
                    unnamed ? top.CreateUnnamedFile(file.attributes) : file.folder->CreateFile(file.name, file.attributes);
                bool done = made.IsOpen();
                // A size of 150000 is written as 65536, 65536 and 18928 bytes; an empty file
                // writes nothing and stays done. A failed write ends the loop through done.
                for (uint64_t left = file.size; done && left > 0; left -= std::min<uint64_t>(left, kBlock))
                    done = made.Write(zeros.data(), std::min<uint64_t>(left, kBlock)) > 0;
                // Set after the last write, which would otherwise replace the time with the
                // present one.
                done = done && made.SetDosDateTime(file.dateTime);
                if (done && unnamed)
                    done = file.folder->Link(made, file.name) == norva::platform::Placed::Done;
                if (!done)
                    Fail("cannot make " + file.name);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::printf("%zu files made\n", files.size());
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keeps the sum of the times and the slowest entry by name. The slowest bounds from below a run
// that gives each entry to one job, however many jobs there are.
struct Longest {
    double seconds = 0;
    double total = 0;
    std::string name;
    void Add(double taken, const std::string& what)
    {
        total += taken;
        if (taken > seconds) {
            seconds = taken;
            name = what;
        }
    }
    void Print(const char* work) const
    {
        std::printf("%s %.3f %.3f %s\n", work, seconds, total, name.c_str());
    }
};

// Each entry's work timed alone, the way the jobs do it: a file read into an
// encoder of its own, a stream decoded block by block with its CRC.
void TimeAlone(const std::string& packName, const std::string& root)
{
    // root must hold the files under their names in the pack, since each is compressed again from
    // there; the packed data comes from the pack itself.
    TLZMAArchive archive(packName);
    Longest compress;
    Longest decode;
    std::vector<uint8_t> packed;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i) {
        const TLZMAFileInfo& entry = *archive.FileMap().Items(i);
        if (entry.IsDirectory())
            continue;
        const std::string path = (fs::path(root) / norva::platform::ToNativePath(entry.Name)).string();
        auto start = std::chrono::steady_clock::now();
        {
            // The block ends before the time is taken, so opening, reading, encoding and releasing
            // the encoder all count; the packed output is dropped.
            norva::pack::SourceFile source = norva::pack::OpenSourceFile(path, entry.Name);
            norva::TLZMACompressor encoder(
                archive.CompressionLevel(), nullptr, [](const void*, size_t) {}, norva::pack::ExpectedInput(source.file));
            norva::pack::FeedSource(source, encoder, [] { return false; });
            encoder.Finish();
        }
        compress.Add(SecondsSince(start), entry.Name);

        // Read before the clock starts again, so the decoding time holds no file access.
        packed.resize(entry.PackedSize);
        std::FILE* file = std::fopen(packName.c_str(), "rb");
        if (file == nullptr || std::fseek(file, static_cast<long>(entry.Offset), SEEK_SET) != 0 ||
            std::fread(packed.data(), 1, packed.size(), file) != packed.size())
            Fail("cannot read the pack");
        std::fclose(file);
        start = std::chrono::steady_clock::now();
        size_t delivered = 0;
        norva::TLZMADecompressor decoder(
            [&](void* buffer, size_t count) {
                // Hands out at most what is left and then 0 for the end: 100000 packed bytes asked
                // for in blocks of 65536 come as 65536, 34464 and 0.
                count = std::min(count, packed.size() - delivered);
                std::copy_n(packed.data() + delivered, count, static_cast<uint8_t*>(buffer));
                delivered += count;
                return count;
            },
            entry.Size);
        norva::pack::ContentBlocks blocks(decoder, entry.Size);
        while (blocks.Next()) {
        }
        if (blocks.Crc() != entry.CRC && entry.Size > 0)
            Fail("CRC error in " + entry.Name);
        decode.Add(SecondsSince(start), entry.Name);
    }
    compress.Print("compress");
    decode.Print("decode");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // The number of arguments is tested before args[0] is read, so an empty command line
        // reaches the usage text.
        if ((args.size() == 4 || (args.size() == 5 && args[4] == "even")) && args[0] == "corpus")
            MakeCorpus(args[1], std::stod(args[2]), std::stoul(args[3]), args.size() == 5);
        else if (args.size() == 3 && args[0] == "small")
            MakeSmallFiles(args[1], std::stoul(args[2]));
        else if (args.size() == 3 && args[0] == "streams")
            WriteStreams(args[1], args[2]);
        else if (args.size() == 2 && args[0] == "decode")
            DecodeAll(args[1]);
        else if (args.size() == 3 && args[0] == "folders")
            MakeFolders(args[1], std::stoul(args[2]));
        else if (args.size() == 3 && args[0] == "map")
            WriteMap(args[1], args[2]);
        else if (args.size() == 3 && args[0] == "alone")
            TimeAlone(args[1], args[2]);
        else if (args.size() == 5 && args[0] == "files" && (args[4] == "unnamed" || args[4] == "named"))
            MakeFiles(args[1], args[2], static_cast<unsigned>(std::stoul(args[3])), args[4] == "unnamed");
        else
            Fail("usage: corpus DIR MIB FILES [even] | small DIR COUNT | streams PACK DIR | decode PACK | folders PACK COUNT"
                 " | map PACK FILE | files PACK DIR JOBS unnamed|named | alone PACK DIR");
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    return 0;
}
