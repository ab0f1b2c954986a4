/*
 * Finds the version block of a PE file by walking its headers and resource tree on disk.
 * ReadHeaders yields the address of the resource directory and the section table, FileOffset uses
 * that table to turn image addresses into file offsets, and DirectoryEntry descends the tree, each
 * result naming the next directory to open. Reads of the headers, tree and block go through
 * Reader, which refuses ranges outside the file. A step that fails ends the walk with an empty
 * result.
 */
#include "config/PeVersionResource.h"

#include "platform/File.h"

#include <algorithm>
#include <optional>

namespace norva {

namespace {

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kHighBit = 0x80000000u;
// The block's own length field is 16 bits wide; nothing beyond it is read.
constexpr uint32_t kMaxVersionBlock = 0xFFFF;

// Little-endian reads at absolute offsets, each checked against the file size.
class Reader {
public:
    // A negative size becomes 0, so a later read of one byte or more fails the range check. The
    // file must outlive the reader, which keeps only a reference.
    explicit Reader(platform::File& file) : file_(file), size_(static_cast<uint64_t>(std::max<int64_t>(file.Size(), 0))) {}

    bool Bytes(uint64_t offset, void* out, uint64_t count)
    {
        // Comparing with the remainder avoids the wrap that offset + count could have: with size
        // 100 and offset 98, a count of 4 exceeds the remaining 2 and is refused.
        if (offset > size_ || count > size_ - offset)
            return false;
        return file_.Seek(static_cast<int64_t>(offset)) &&
               file_.Read(out, static_cast<size_t>(count)) == static_cast<int64_t>(count);
    }
    std::optional<uint16_t> U16(uint64_t offset)
    {
        uint8_t b[2];
        if (!Bytes(offset, b, 2))
            return std::nullopt;
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    std::optional<uint32_t> U32(uint64_t offset)
    {
        uint8_t b[4];
        if (!Bytes(offset, b, 4))
            return std::nullopt;
        // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
        // be shifted into the sign bit.
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }

private:
    platform::File& file_;
    uint64_t size_;
};

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

struct Image {
    uint32_t resourceRva = 0;
    std::vector<Section> sections;
};

std::optional<Image> ReadHeaders(Reader& in)
{
    const auto mz = in.U16(0);
    const auto peOffset = in.U32(0x3C);
    if (!mz || *mz != 0x5A4D || !peOffset)
        return std::nullopt;
    const auto signature = in.U32(*peOffset);
    if (!signature || *signature != 0x00004550)
        return std::nullopt;
    // The 64-bit sum cannot wrap when the stored offset is near 4 GB.
    const uint64_t coff = uint64_t{*peOffset} + 4;
    const auto sectionCount = in.U16(coff + 2);
    const auto optionalSize = in.U16(coff + 16);
    const uint64_t optional = coff + 20;
    const auto magic = in.U16(optional);
    if (!sectionCount || !optionalSize || !magic)
        return std::nullopt;
    // PE32 (0x10B) and PE32+ (0x20B) headers have fields of different widths, so the directory
    // count lies at 92 or at 108.
    uint64_t directoryCountAt;
    if (*magic == 0x10B)
        directoryCountAt = optional + 92;
    else if (*magic == 0x20B)
        directoryCountAt = optional + 108;
    else
        return std::nullopt;
    const auto directoryCount = in.U32(directoryCountAt);
    if (!directoryCount || *directoryCount <= kResourceDirectoryIndex)
        return std::nullopt;
    // Entries of 8 bytes follow the 4-byte count, so entry 2 starts 20 bytes after the count. It
    // must also end within the declared header size: for PE32 that means at least 120 bytes.
    const uint64_t resourceEntry = directoryCountAt + 4 + 8 * kResourceDirectoryIndex;
    if (resourceEntry + 8 > optional + *optionalSize)
        return std::nullopt;
    const auto resourceRva = in.U32(resourceEntry);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;

    Image image;
    image.resourceRva = *resourceRva;
    // The section table starts where the declared optional header size ends, not at a fixed
    // distance.
    const uint64_t table = optional + *optionalSize;
    for (uint32_t i = 0; i < *sectionCount; ++i) {
        const uint64_t at = table + 40ull * i;
        const auto virtualSize = in.U32(at + 8);
        const auto virtualAddress = in.U32(at + 12);
        const auto rawSize = in.U32(at + 16);
        const auto rawOffset = in.U32(at + 20);
        if (!virtualSize || !virtualAddress || !rawSize || !rawOffset)
            return std::nullopt;
        // The braces follow the field order of Section, address before size, while the file stores
        // the size first.
        image.sections.push_back({*virtualAddress, *virtualSize, *rawSize, *rawOffset});
    }
    return image;
}

// The file offset of an address in the loaded image, when the file holds it.
std::optional<uint64_t> FileOffset(const Image& image, uint32_t rva)
{
    for (const Section& s : image.sections) {
        // A virtual size of 0 falls back on the raw size. The address must also lie below the raw
        // size, because the rest of a section exists only in memory. With virtualAddress 0x3000
        // and rawOffset 0x1200, address 0x3050 maps to 0x1250.
        const uint32_t extent = s.virtualSize != 0 ? s.virtualSize : s.rawSize;
        if (rva >= s.virtualAddress && rva - s.virtualAddress < extent && rva - s.virtualAddress < s.rawSize)
            return uint64_t{s.rawOffset} + (rva - s.virtualAddress);
    }
    return std::nullopt;
}

// The data offset of the entry of a resource directory that has the wanted
// id, or of its first entry when any will do.
std::optional<uint32_t> DirectoryEntry(Reader& in, uint64_t base, uint32_t directory, std::optional<uint32_t> id)
{
    // Directory offsets count from the start of the resource data, not from the parent directory.
    // The two counts are added because named and numbered entries form one array after the 16-byte
    // header.
    const uint64_t at = base + directory;
    const auto named = in.U16(at + 12);
    const auto numbered = in.U16(at + 14);
    if (!named || !numbered)
        return std::nullopt;
    const uint32_t count = uint32_t{*named} + *numbered;
    for (uint32_t i = 0; i < count; ++i) {
        const auto name = in.U32(at + 16 + 8ull * i);
        const auto data = in.U32(at + 20 + 8ull * i);
        if (!name || !data)
            return std::nullopt;
        if (!id || *name == *id)
            return *data;
    }
    return std::nullopt;
}

} // namespace

std::vector<uint8_t> ReadPeVersionResource(const std::string& fileName)
{
    platform::File file = platform::File::Open(fileName, platform::OpenMode::Read);
    if (!file.IsOpen())
        return {};
    Reader in(file);
    const auto image = ReadHeaders(in);
    if (!image)
        return {};
    const auto base = FileOffset(*image, image->resourceRva);
    if (!base)
        return {};
    // Three levels: type, name, language; the first two lead to directories,
    // the last to a data entry.
    const auto byType = DirectoryEntry(in, *base, 0, kResourceTypeVersion);
    // The high bit marks an offset that leads to another directory; it must be set here and is
    // cleared before the offset is used. At the language level it must be clear instead.
    if (!byType || !(*byType & kHighBit))
        return {};
    const auto byName = DirectoryEntry(in, *base, *byType & ~kHighBit, std::nullopt);
    if (!byName || !(*byName & kHighBit))
        return {};
    const auto byLanguage = DirectoryEntry(in, *base, *byName & ~kHighBit, std::nullopt);
    if (!byLanguage || (*byLanguage & kHighBit))
        return {};
    const auto dataRva = in.U32(*base + *byLanguage);
    const auto dataSize = in.U32(*base + *byLanguage + 4);
    if (!dataRva || !dataSize || *dataSize == 0)
        return {};
    // Unlike the offsets inside the tree, the data entry holds an image address, so it needs the
    // section table again.
    const auto dataOffset = FileOffset(*image, *dataRva);
    if (!dataOffset)
        return {};
    std::vector<uint8_t> block(std::min(*dataSize, kMaxVersionBlock));
    if (!in.Bytes(*dataOffset, block.data(), block.size()))
        return {};
    return block;
}

} // namespace norva
