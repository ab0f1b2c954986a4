#include "config/ElfPackageNote.h"

#include "platform/File.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace norva {

namespace {

constexpr uint32_t kPackageNoteType = 0xcafe1a7e;
// Bounds for what a sound file holds, so that a forged header cannot make
// the reader take much memory.
constexpr uint64_t kMaxNamesTable = 1 << 20;
// 65,535 sections of 64 bytes, the most a file without extended section
// numbering holds; a large sparse file could otherwise claim gigabytes.
constexpr uint64_t kMaxSectionTable = 1 << 22;
constexpr uint64_t kMaxNoteSection = 1 << 16;

// Only a plain file is read: a FIFO or a device under a program's name must
// not make the reader wait or read without end.
class ElfFile {
public:
    explicit ElfFile(const std::string& fileName) : file_(platform::File::Open(fileName, platform::OpenMode::Read))
    {
        if (file_.IsOpen() && file_.IsRegular())
            size_ = static_cast<uint64_t>(std::max<int64_t>(file_.Size(), 0));
    }

    // The bytes at [offset, offset + count), or nothing when they are not all in the file.
    std::optional<std::string> Read(uint64_t offset, uint64_t count)
    {
        if (offset > size_ || count > size_ - offset)
            return std::nullopt;
        std::string bytes(count, '\0');
        if (file_.ReadAt(bytes.data(), bytes.size(), static_cast<int64_t>(offset)) != static_cast<int64_t>(count))
            return std::nullopt;
        return bytes;
    }

private:
    platform::File file_;
    uint64_t size_ = 0;
};

// Reads fixed-width numbers in the file's byte order.
class Fields {
public:
    Fields(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    uint64_t At(size_t offset, size_t width) const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            const auto byte = static_cast<uint8_t>(bytes_[offset + (bigEndian_ ? i : width - 1 - i)]);
            value = value << 8 | byte;
        }
        return value;
    }

private:
    std::string_view bytes_;
    bool bigEndian_;
};

size_t Padded(uint64_t size)
{
    return static_cast<size_t>((size + 3) & ~uint64_t{3});
}

// The text of a JSON string value of a top-level key; escapes other than
// \" and \\ end the search, as a version never needs them.
std::string JsonStringValue(std::string_view json, std::string_view key)
{
    const std::string quoted = "\"" + std::string(key) + "\"";
    for (size_t at = json.find(quoted); at != std::string_view::npos; at = json.find(quoted, at + 1)) {
        size_t p = at + quoted.size();
        while (p < json.size() && (json[p] == ' ' || json[p] == '\t' || json[p] == '\n' || json[p] == '\r'))
            ++p;
        if (p >= json.size() || json[p] != ':')
            continue;
        ++p;
        while (p < json.size() && (json[p] == ' ' || json[p] == '\t' || json[p] == '\n' || json[p] == '\r'))
            ++p;
        if (p >= json.size() || json[p] != '"')
            continue;
        std::string value;
        for (++p; p < json.size() && json[p] != '"'; ++p) {
            if (json[p] == '\\') {
                if (++p >= json.size() || (json[p] != '"' && json[p] != '\\'))
                    return {};
            }
            value += json[p];
        }
        return p < json.size() ? value : std::string();
    }
    return {};
}

std::string VersionOfNotes(std::string_view notes, bool bigEndian)
{
    const Fields fields(notes, bigEndian);
    size_t p = 0;
    while (notes.size() - p >= 12) {
        const uint64_t nameSize = fields.At(p, 4);
        const uint64_t descSize = fields.At(p + 4, 4);
        const uint64_t type = fields.At(p + 8, 4);
        p += 12;
        if (Padded(nameSize) > notes.size() - p)
            return {};
        const std::string_view name = notes.substr(p, nameSize);
        p += Padded(nameSize);
        if (Padded(descSize) > notes.size() - p)
            return {};
        const std::string_view desc = notes.substr(p, descSize);
        p += Padded(descSize);
        if (type == kPackageNoteType && name == std::string_view("FDO\0", 4))
            return JsonStringValue(desc.substr(0, desc.find('\0')), "version");
    }
    return {};
}

} // namespace

std::string ReadElfPackageVersion(const std::string& fileName)
{
    ElfFile file(fileName);
    const auto ident = file.Read(0, 64);
    if (!ident || ident->compare(0, 4, "\x7f" "ELF") != 0)
        return {};
    const bool wide = (*ident)[4] == 2;
    const bool bigEndian = (*ident)[5] == 2;
    if (((*ident)[4] != 1 && !wide) || ((*ident)[5] != 1 && !bigEndian))
        return {};
    const Fields header(*ident, bigEndian);
    const uint64_t tableOffset = wide ? header.At(0x28, 8) : header.At(0x20, 4);
    const uint64_t entrySize = header.At(wide ? 0x3A : 0x2E, 2);
    const uint64_t count = header.At(wide ? 0x3C : 0x30, 2);
    const uint64_t namesIndex = header.At(wide ? 0x3E : 0x32, 2);
    if (entrySize < (wide ? 0x40u : 0x28u) || namesIndex >= count || entrySize * count > kMaxSectionTable)
        return {};
    const auto table = file.Read(tableOffset, entrySize * count);
    if (!table)
        return {};
    const Fields sections(*table, bigEndian);
    const auto offsetOf = [&](uint64_t index) { return sections.At(index * entrySize + (wide ? 0x18 : 0x10), wide ? 8 : 4); };
    const auto sizeOf = [&](uint64_t index) { return sections.At(index * entrySize + (wide ? 0x20 : 0x14), wide ? 8 : 4); };
    if (sizeOf(namesIndex) > kMaxNamesTable)
        return {};
    const auto names = file.Read(offsetOf(namesIndex), sizeOf(namesIndex));
    if (!names)
        return {};
    for (uint64_t index = 0; index < count; ++index) {
        const uint64_t nameOffset = sections.At(index * entrySize, 4);
        if (nameOffset >= names->size() || names->compare(nameOffset, 14, std::string_view(".note.package", 14)) != 0)
            continue;
        if (sizeOf(index) > kMaxNoteSection)
            return {};
        const auto notes = file.Read(offsetOf(index), sizeOf(index));
        return notes ? VersionOfNotes(*notes, bigEndian) : std::string();
    }
    return {};
}

} // namespace norva
