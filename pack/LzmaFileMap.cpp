/*
 * Converts a pack's header and file map to and from little-endian bytes. Version 1 with 32-bit
 * sizes and offsets and version 2 with 64-bit ones can be read, while only version 2 is written.
 * Header bytes go through Validate before LoadFromBuffer, which checks nothing itself. The map
 * loader pulls records one at a time from a TMapSource, so a plain buffer and a source that
 * delivers in pieces share one parser. Before a save, Recalculate derives the header's fields from
 * the entries in FileMap.
 */
#include "pack/LzmaFileMap.h"

#include "config/Cp1251.h"
#include "pack/ByteOrder.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace norva {

namespace {

// Version 1 has eight 32-bit fields, 8 x 4 = 32 bytes. Version 2 widens size, offset and packed
// size to 64 bits, which adds 3 x 4 = 12 bytes.
constexpr size_t kRecordBase1 = 32;
constexpr size_t kRecordBase2 = 44;

} // namespace

size_t TLZMAFileInfo::RecordBase(uint32_t version)
{
    if (version == 1)
        return kRecordBase1;
    if (version == 2)
        return kRecordBase2;
    RaiseUnsupportedVersion(version);
}

size_t TLZMAFileInfo::RecordLength(const uint8_t* bytes, uint32_t version)
{
    const size_t base = RecordBase(version);
    // The name length closes the fixed part in both versions, at byte 28 or 40, so all base bytes
    // must be readable here.
    const uint32_t nameLength = pack::GetLe32(bytes + base - 4);
    return nameLength > pack::kMaxEntryNameLength ? 0 : base + nameLength;
}

void RaiseUnsupportedVersion(uint32_t version)
{
    throw Exception(Format("Unsupported archive version: %d.", static_cast<int>(version)));
}

std::string TLZMAFileInfo::StoredName() const { return Utf8ToCp1251(Name); }

size_t TLZMAFileInfo::RecordSizeFor(uint32_t version) const
{
    return RecordBase(version) + StoredName().size();
}

void TLZMAFileInfo::SaveToBuffer(std::vector<uint8_t>& out) const
{
    const std::string stored = StoredName();
    // The record size counts itself, the fixed part and the name as Windows-1251 bytes, not UTF-8:
    // a 5-byte stored name gives 49.
    pack::PutLe32(out, static_cast<uint32_t>(kRecordBase2 + stored.size()));
    pack::PutLe32(out, Attributes);
    pack::PutLe32(out, DateTime);
    pack::PutLe64(out, Size);
    pack::PutLe64(out, Offset);
    pack::PutLe64(out, PackedSize);
    pack::PutLe32(out, CRC);
    pack::PutLe32(out, static_cast<uint32_t>(stored.size()));
    out.insert(out.end(), stored.begin(), stored.end());
}

size_t TLZMAFileInfo::LoadFromBuffer(const uint8_t* bytes, size_t available, uint32_t version)
{
    const size_t base = RecordBase(version);
    if (available < base)
        return 0;
    const size_t length = RecordLength(bytes, version);
    // Zero is free to mean failure, since even a record with an empty name is at least 32 bytes
    // long.
    if (length == 0 || length > available)
        return 0;
    const size_t nameLength = length - base;
    const auto* name = reinterpret_cast<const char*>(bytes + base);
    // A zero byte in the name makes the record malformed. Every check comes before the first
    // assignment, so a rejected record leaves this entry unchanged.
    if (std::memchr(name, 0, nameLength) != nullptr)
        return 0;
    Attributes = pack::GetLe32(bytes + 4);
    DateTime = pack::GetLe32(bytes + 8);
    if (version == 1) {
        Size = pack::GetLe32(bytes + 12);
        Offset = pack::GetLe32(bytes + 16);
        PackedSize = pack::GetLe32(bytes + 20);
        CRC = pack::GetLe32(bytes + 24);
    } else {
        Size = pack::GetLe64(bytes + 12);
        Offset = pack::GetLe64(bytes + 20);
        PackedSize = pack::GetLe64(bytes + 28);
        CRC = pack::GetLe32(bytes + 36);
    }
    Name = Cp1251ToUtf8(std::string_view(name, nameLength));
    return length;
}

TLZMAFileInfo* TLZMAFileMap::Add(std::unique_ptr<TLZMAFileInfo> entry)
{
    items_.push_back(std::move(entry));
    return items_.back().get();
}

TLZMAFileInfo* TLZMAFileMap::Find(std::string name) const
{
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    // The first match in map order wins, whereas RemoveDuplicates keeps the last. A name that was
    // empty or only backslashes matches an entry with an empty name.
    for (const auto& item : items_) {
        if (pack::SameText(item->Name, name))
            return item.get();
    }
    return nullptr;
}

size_t TLZMAFileMap::IndexOf(const TLZMAFileInfo& entry) const
{
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.get() == &entry; });
    return static_cast<size_t>(found - items_.begin());
}

std::string TLZMAFileMap::Label(const TLZMAFileInfo& entry) const
{
    return entry.Name.empty() ? "#" + std::to_string(IndexOf(entry) + 1) : entry.Name;
}

int TLZMAFileMap::RemoveDuplicates()
{
    // Walked from the end, so the first time a name is seen is its last
    // entry: every earlier one of that name goes. Folded names are equal
    // exactly when SameText says so, and a hash keeps a million entries linear.
    std::unordered_set<std::string> later;
    later.reserve(items_.size());
    std::vector<bool> drop(items_.size(), false);
    int removed = 0;
    for (size_t i = items_.size(); i-- > 0;) {
        if (!later.insert(pack::FoldCase(items_[i]->Name)).second) {
            drop[i] = true;
            ++removed;
        }
    }
    // Survivors slide forward and keep their order. For "A", "B", "a" the walk marks index 0, so
    // "B" and "a" end up at 0 and 1. Pointers to dropped entries are invalid afterwards.
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!drop[i])
            items_[kept++] = std::move(items_[i]);
    }
    items_.resize(kept);
    return removed;
}

namespace {

// Presents a block in memory as a map source. The bytes are borrowed and must outlive it, and
// Consume must not take more than Available, or the unsigned subtraction there would wrap.
class BufferSource : public TMapSource {
public:
    BufferSource(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
    bool Want(size_t count) override { return Available() >= count; }
    const uint8_t* Data() const override { return bytes_ + position_; }
    size_t Available() const override { return length_ - position_; }
    void Consume(size_t count) override { position_ += count; }

private:
    const uint8_t* bytes_;
    size_t length_;
    size_t position_ = 0;
};

} // namespace

bool TLZMAFileMap::Load(TMapSource& source, uint32_t version)
{
    Clear();
    if (!source.Want(4))
        return false;
    const uint32_t count = pack::GetLe32(source.Data());
    source.Consume(4);
    // An unknown version raises here even when the count is 0; the map has been cleared by then.
    const size_t base = TLZMAFileInfo::RecordBase(version);
    // Count is not trusted for any allocation: every record must be present.
    for (uint32_t i = 0; i < count; ++i) {
        // Each record takes two requests: the fixed part first, to learn the length, then the
        // whole record. Data() is asked again after the second one, because a source may move its
        // bytes to satisfy it.
        const size_t length = source.Want(base) ? TLZMAFileInfo::RecordLength(source.Data(), version) : 0;
        auto entry = std::make_unique<TLZMAFileInfo>();
        if (length == 0 || !source.Want(length) || entry->LoadFromBuffer(source.Data(), length, version) == 0) {
            Clear();
            return false;
        }
        source.Consume(length);
        Add(std::move(entry));
    }
    return true;
}

bool TLZMAFileMap::LoadFromBuffer(const uint8_t* bytes, size_t length, uint32_t version)
{
    BufferSource source(bytes, length);
    return Load(source, version);
}

void TLZMAFileMap::SaveToBuffer(std::vector<uint8_t>& out) const
{
    out.reserve(out.size() + StreamSize());
    pack::PutLe32(out, static_cast<uint32_t>(items_.size()));
    for (const auto& item : items_)
        item->SaveToBuffer(out);
}

size_t TLZMAFileMap::StreamSize() const
{
    // Four bytes of count, then the version-2 records: one entry with a 5-byte name gives 4 + 49 =
    // 53. This must match what SaveToBuffer writes, as Recalculate stores it in MapSize.
    size_t size = 4;
    for (const auto& item : items_)
        size += item->RecordSizeFor(2);
    return size;
}

size_t TLzmaArchiveHeader::HeaderSize() const
{
    if (Version == 1)
        return kVersion1Size;
    if (Version == 2)
        return kVersion2Size;
    RaiseUnsupportedVersion(Version);
}

bool TLzmaArchiveHeader::Validate(const uint8_t* bytes, size_t length)
{
    // Even a version-1 file must hold as many bytes as a version-2 header.
    if (length < kVersion2Size)
        return false;
    // Only the file's byte is folded, so this text must stay in lower case. The loop compares nine
    // characters; the tenth byte must be the terminating zero.
    static constexpr char kSignature[] = "lzma-pack";
    for (size_t i = 0; i < kSignatureSize - 1; ++i) {
        if (std::tolower(bytes[i]) != kSignature[i])
            return false;
    }
    if (bytes[kSignatureSize - 1] != 0)
        return false;
    const uint32_t version = pack::GetLe32(bytes + 11);
    if (version != 1 && version != 2)
        return false;
    // MapSize follows three offset and size fields that start at byte 15: 15 + 3 x 4 = 27 or 15 +
    // 3 x 8 = 39.
    const uint32_t mapSize = pack::GetLe32(bytes + (version == 1 ? 27 : 39));
    return mapSize != 0;
}

// Any version other than 1 is read in the 43-byte layout, and no length is passed in, so both must
// have been checked before. FileMap is not touched.
void TLzmaArchiveHeader::LoadFromBuffer(const uint8_t* bytes)
{
    std::memcpy(Signature, bytes, kSignatureSize);
    Mode = bytes[10];
    Version = pack::GetLe32(bytes + 11);
    if (Version == 1) {
        DataOffset = pack::GetLe32(bytes + 15);
        DataSize = pack::GetLe32(bytes + 19);
        MapOffset = pack::GetLe32(bytes + 23);
        MapSize = pack::GetLe32(bytes + 27);
    } else {
        DataOffset = pack::GetLe64(bytes + 15);
        DataSize = pack::GetLe64(bytes + 23);
        MapOffset = pack::GetLe64(bytes + 31);
        MapSize = pack::GetLe32(bytes + 39);
    }
}

std::vector<uint8_t> TLzmaArchiveHeader::SaveToBuffer() const
{
    std::vector<uint8_t> out(Signature, Signature + kSignatureSize);
    out.push_back(Mode);
    // Always 2, whatever Version holds, because the fields below go out in the 64-bit layout: 10 +
    // 1 + 4 + 3 x 8 + 4 = 43 bytes.
    pack::PutLe32(out, 2);
    pack::PutLe64(out, DataOffset);
    pack::PutLe64(out, DataSize);
    pack::PutLe64(out, MapOffset);
    pack::PutLe32(out, MapSize);
    return out;
}

uint64_t TLzmaArchiveHeader::PackedTotal() const
{
    uint64_t total = 0;
    for (size_t i = 0; i < FileMap.Count(); ++i)
        total += FileMap.Items(i)->PackedSize;
    return total;
}

void TLzmaArchiveHeader::Recalculate()
{
    static constexpr uint8_t kNewSignature[kSignatureSize] = {'L', 'Z', 'M', 'A', '-', 'p', 'a', 'c', 'k', 0};
    std::memcpy(Signature, kNewSignature, kSignatureSize);
    Mode = 0;
    Version = 2;
    // The order matters, as each value feeds the next. Packed sizes of 100 and 50 give DataSize
    // 150 and MapOffset 43 + 150 + 7 = 200. The entries' own offsets are left as they are.
    DataOffset = kVersion2Size;
    DataSize = PackedTotal();
    MapOffset = DataOffset + DataSize + kMarkerSize;
    MapSize = static_cast<uint32_t>(FileMap.StreamSize());
}

} // namespace norva
