#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace norva {

// One entry of a pack's file map. Name is UTF-8 with "\" separators; it is
// stored in Windows-1251.
class TLZMAFileInfo {
public:
    static constexpr uint32_t kDirectoryAttribute = 0x10;

    uint32_t Attributes = 0;
    uint32_t DateTime = 0;  // DOS date-time, local time
    uint64_t Size = 0;
    std::string Name;
    uint64_t Offset = 0;
    uint64_t PackedSize = 0;
    uint32_t CRC = 0;

    bool IsDirectory() const { return (Attributes & kDirectoryAttribute) != 0; }

    // 32 + stored name length for version 1, 44 + it for version 2; any other
    // version raises "Unsupported archive version: %d.".
    size_t RecordSizeFor(uint32_t version) const;
    // Appends the version-2 record.
    void SaveToBuffer(std::vector<uint8_t>& out) const;

    // The fixed part of a record of the given version (32 or 44 bytes).
    static size_t RecordBase(uint32_t version);
    // The length of the record that starts with these RecordBase bytes: the
    // base and the name, whatever its RecordSize field says (other writers
    // disagree with it). 0 for a name longer than any entry may have.
    static size_t RecordLength(const uint8_t* bytes, uint32_t version);
    // Parses one record of the given version from at most `available` bytes.
    // Answers the bytes it took (RecordLength), or 0 when the record is
    // malformed (runs past the end or holds a bad name).
    size_t LoadFromBuffer(const uint8_t* bytes, size_t available, uint32_t version);

    // The name in its stored form.
    std::string StoredName() const;
};

// Where the bytes of a map come from, piece by piece, so that a map need not
// be held whole.
class TMapSource {
public:
    virtual ~TMapSource() = default;
    // Makes at least count bytes available at Data(); false when the map
    // ends before.
    virtual bool Want(size_t count) = 0;
    virtual const uint8_t* Data() const = 0;
    virtual size_t Available() const = 0;
    virtual void Consume(size_t count) = 0;
};

// The entries of a pack in map order. Entries are owned; their addresses stay
// valid until they are removed.
class TLZMAFileMap {
public:
    size_t Count() const { return items_.size(); }
    TLZMAFileInfo* Items(size_t index) const { return items_.at(index).get(); }

    TLZMAFileInfo* Add(std::unique_ptr<TLZMAFileInfo> entry);
    void Clear() { items_.clear(); }

    // Trailing backslashes of the name are ignored; letter case is ignored.
    TLZMAFileInfo* Find(std::string name) const;
    // The entry's position in map order, from 0; Count() for an entry of
    // another map.
    size_t IndexOf(const TLZMAFileInfo& entry) const;
    // How messages name an entry: its name, or "#" and its position from 1
    // when the name is empty.
    std::string Label(const TLZMAFileInfo& entry) const;
    // Of any two entries with the same name the earlier goes; answers how many went.
    int RemoveDuplicates();

    // False when the map is malformed (the map is then empty). Bytes behind
    // the last record are left in the source.
    bool Load(TMapSource& source, uint32_t version);
    bool LoadFromBuffer(const uint8_t* bytes, size_t length, uint32_t version);
    void SaveToBuffer(std::vector<uint8_t>& out) const;
    size_t StreamSize() const;

private:
    std::vector<std::unique_ptr<TLZMAFileInfo>> items_;
};

// The pack file's header (43 bytes in version 2, 31 in version 1) and its map.
class TLzmaArchiveHeader {
public:
    static constexpr size_t kSignatureSize = 10;
    static constexpr uint8_t kSolidMode = 7;
    static constexpr size_t kVersion1Size = 31;
    static constexpr size_t kVersion2Size = 43;
    static constexpr size_t kMarkerSize = 7;  // "MapPtr" and its zero byte
    static constexpr char kMarker[] = "MapPtr";

    uint8_t Signature[kSignatureSize] = {'L', 'Z', 'M', 'A', '-', 'p', 'a', 'c', 'k', 0};
    uint8_t Mode = 0;
    uint32_t Version = 2;
    uint64_t DataOffset = kVersion2Size;
    uint64_t DataSize = 0;
    uint64_t MapOffset = kVersion2Size + kMarkerSize;
    uint32_t MapSize = 0;
    TLZMAFileMap FileMap;

    size_t HeaderSize() const;
    bool IsSolid() const { return Mode == kSolidMode; }

    // The reader's checks on the first bytes of a file: at least 43 bytes,
    // signature (letter case ignored), version 1 or 2, MapSize not 0.
    static bool Validate(const uint8_t* bytes, size_t length);
    // Takes the fields in the layout of the version found; call after Validate.
    void LoadFromBuffer(const uint8_t* bytes);
    // The 43-byte version-2 header.
    std::vector<uint8_t> SaveToBuffer() const;
    // The sum of the entries' packed sizes, which DataSize holds.
    uint64_t PackedTotal() const;
    // Per-entry layout: DataSize is the sum of the packed sizes, the map follows
    // the streams and its marker.
    void Recalculate();
};

// "Unsupported archive version: %d."
[[noreturn]] void RaiseUnsupportedVersion(uint32_t version);

} // namespace norva
