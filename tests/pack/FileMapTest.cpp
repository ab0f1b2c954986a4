/*
 * Feeds hand-built byte buffers to the archive's header and file map and compares what they
 * accept, read back and write. The bytes come from the helpers in test, which lay out both format
 * versions on their own, so reader and writer are not merely checked against each other. Malformed
 * input is mostly made by patching one field of a sound buffer, which leaves a single reason for
 * refusal. The closing tests fill maps in memory and check lookup and the removal of duplicates.
 */
#include "PackBuilder.h"

#include "pack/LzmaFileMap.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::Bytes;

// The smallest sound version 2 layout: 43 header bytes, no data and a 7-byte marker put the map at
// 43 + 0 + 7 = 50, and a map without entries is just the 4 bytes of its count.
Bytes ValidHeader(uint32_t version = 2)
{
    return test::Header(version, 0, 0, 50, 4);
}

TEST(ArchiveHeader, Validate)
{
    auto patched = [](size_t at, uint8_t value) {
        Bytes h = ValidHeader();
        h[at] = value;
        return h;
    };
    // Swaps the version alone: the first 11 bytes (signature, its zero, mode) stay, the new number
    // is appended, and the old header continues from byte 15. The layout remains that of version
    // 2, so only the number can cause the refusal.
    auto withVersion = [](uint32_t version) {
        Bytes h = ValidHeader();
        h.resize(11);
        pack::PutLe32(h, version);
        Bytes rest = ValidHeader();
        h.insert(h.end(), rest.begin() + 15, rest.end());
        return h;
    };
    // A version 1 header takes 31 bytes, yet Validate wants 43 whatever the version, so the sound
    // case is padded with zeros and the bare 31 bytes are expected to fail.
    Bytes version1 = ValidHeader(1);
    version1.resize(43, 0);
    Bytes short42 = ValidHeader();
    short42.pop_back();
    // The map offset is 31 + 7 = 38, the version 1 counterpart of 50, which leaves the zero
    // MapSize as the reason for refusal.
    Bytes version1MapSizeZero = test::Header(1, 0, 0, 38, 0);
    version1MapSizeZero.resize(43, 0);
    struct Case {
        const char* what;
        Bytes bytes;
        bool valid;
    } cases[] = {
        {"sound version 2", ValidHeader(), true},
        {"sound version 1 in 43 bytes", version1, true},
        {"version 1 in its own 31 bytes only", ValidHeader(1), false},
        {"signature in other letter case", patched(0, 'l'), true},
        {"tenth signature byte not zero", patched(9, 'x'), false},
        {"other signature", patched(4, '_'), false},
        {"version 0", withVersion(0), false},
        {"version 3", withVersion(3), false},
        {"MapSize 0", test::Header(2, 0, 0, 50, 0), false},
        {"MapSize 0 in version 1", version1MapSizeZero, false},
        {"empty", {}, false},
        {"42 bytes", short42, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLzmaArchiveHeader::Validate(c.bytes.data(), c.bytes.size()), c.valid) << c.what;
}

TEST(ArchiveHeader, VersionOneFieldsAreWidened)
{
    // 0xF0000000 has its top bit set, so widening it through a signed 32-bit value would break the
    // MapOffset check. Mode 7 is what makes IsSolid answer true.
    Bytes bytes = test::Header(1, 7, 0x11223344, 0xF0000000, 77);
    bytes.resize(43, 0);
    TLzmaArchiveHeader header;
    header.LoadFromBuffer(bytes.data());
    EXPECT_EQ(header.Version, 1u);
    EXPECT_TRUE(header.IsSolid());
    EXPECT_EQ(header.HeaderSize(), 31u);
    EXPECT_EQ(header.DataSize, 0x11223344u);
    EXPECT_EQ(header.MapOffset, 0xF0000000u);
    EXPECT_EQ(header.MapSize, 77u);
}

TEST(ArchiveHeader, NewHeaderSavesTheEmptyLayout)
{
    TLzmaArchiveHeader header;
    EXPECT_EQ(header.SaveToBuffer(), test::Header(2, 0, 0, 50, 0));
}

TEST(ArchiveHeader, UnknownVersionsRaise)
{
    TLzmaArchiveHeader header;
    header.Version = 3;
    try {
        header.HeaderSize();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unsupported archive version: 3.");
    }
    TLZMAFileInfo info;
    EXPECT_THROW(info.RecordSizeFor(0), Exception);
    // With an empty name the record is its fixed part alone.
    EXPECT_EQ(info.RecordSizeFor(1), 32u);
}

// Writes the count, then one record per entry. Offset 100 and packed size 10 point at no stream,
// and none is needed, since LoadFromBuffer is handed only the map's bytes.
Bytes MapOf(const std::vector<test::PackEntry>& entries, uint32_t version = 2)
{
    Bytes map;
    pack::PutLe32(map, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries)
        test::PutRecord(map, version, e, 100, 10);
    return map;
}

TEST(FileMap, LoadsBothVersionsAlike)
{
    const std::vector<test::PackEntry> entries = {{"dir", "", true}, {"dir\\\xEF\xF0\xE8\xE2\xE5\xF2.txt", "hello"}};
    for (uint32_t version : {1u, 2u}) {
        const Bytes bytes = MapOf(entries, version);
        TLZMAFileMap map;
        ASSERT_TRUE(map.LoadFromBuffer(bytes.data(), bytes.size(), version));
        ASSERT_EQ(map.Count(), 2u);
        EXPECT_TRUE(map.Items(0)->IsDirectory());
        const TLZMAFileInfo& file = *map.Items(1);
        EXPECT_EQ(file.Name, "dir\\привет.txt");
        EXPECT_EQ(file.Size, 5u);
        EXPECT_EQ(file.Offset, 100u);
        EXPECT_EQ(file.PackedSize, 10u);
        EXPECT_EQ(file.CRC, test::Crc("hello"));
        EXPECT_EQ(file.DateTime, 0x5A8B6000u);
        // The name counts as stored, one byte a letter in Windows-1251: 4 for the folder and
        // backslash, 6 for the Cyrillic word and 4 for the extension make 14, although the UTF-8
        // text in Name is 20 bytes long.
        EXPECT_EQ(file.RecordSizeFor(version), (version == 1 ? 32u : 44u) + 14u);
    }
}

TEST(FileMap, SaveThenLoadKeepsEveryField)
{
    TLZMAFileMap map;
    // Size and Offset lie above 32 bits and the name holds a Cyrillic letter, so a field cut to
    // four bytes or a name converted in one direction only would show after the round trip.
    auto entry = std::make_unique<TLZMAFileInfo>();
    *entry = TLZMAFileInfo{0x21, 0x12345678, 1ull << 40, "a\\Б", 1ull << 33, 12345, 0xCAFEBABE};
    map.Add(std::move(entry));
    Bytes bytes;
    map.SaveToBuffer(bytes);
    EXPECT_EQ(bytes.size(), map.StreamSize());
    TLZMAFileMap loaded;
    ASSERT_TRUE(loaded.LoadFromBuffer(bytes.data(), bytes.size(), 2));
    const TLZMAFileInfo& e = *loaded.Items(0);
    EXPECT_EQ(std::tie(e.Attributes, e.DateTime, e.Size, e.Name, e.Offset, e.PackedSize, e.CRC),
              std::make_tuple(0x21u, 0x12345678u, 1ull << 40, std::string("a\\Б"), 1ull << 33, 12345ull, 0xCAFEBABEu));
}

TEST(FileMap, RefusesMalformedMaps)
{
    const Bytes sound = MapOf({{"a.txt", "x"}, {"b.txt", "y"}});
    auto count = [&](uint32_t n) {
        Bytes b = sound;
        b[0] = static_cast<uint8_t>(n);
        b[1] = static_cast<uint8_t>(n >> 8);
        b[2] = static_cast<uint8_t>(n >> 16);
        b[3] = static_cast<uint8_t>(n >> 24);
        return b;
    };
    // Overwrites four bytes, low byte first. Each record is 44 + 5 = 49 bytes, so the map has 102;
    // the first NameLength sits at 4 + 40 = 44, the second at 102 - 5 - 4 = 93, where a length of
    // 6 reaches one byte past the end.
    auto field = [&](size_t at, uint32_t value) {
        Bytes b = sound;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    Bytes longName = MapOf({{std::string(261, 'n'), "x"}});
    // The explicit length 3 is needed, as a string built from the bare literal would stop at the
    // zero.
    Bytes zeroInName = MapOf({{std::string("a\0b", 3), "x"}});
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"shorter than Count", Bytes(3, 0)},
        {"Count one more than the records", count(3)},
        {"Count huge", count(0xFFFFFFFF)},
        {"record cut short", Bytes(sound.begin(), sound.end() - 1)},
        {"NameLength runs past the end", field(4 + 40, 0x7FFFFFFF)},
        {"NameLength just past the end", field(sound.size() - 5 - 4, 6)},
        {"name over 260 bytes", longName},
        {"name holding a zero byte", zeroInName},
    };
    for (const Case& c : cases) {
        TLZMAFileMap map;
        EXPECT_FALSE(map.LoadFromBuffer(c.bytes.data(), c.bytes.size(), 2)) << c.what;
        // A refused map must end up empty even if sound records came before the bad one, as in the
        // record cut short.
        EXPECT_EQ(map.Count(), 0u) << c.what;
    }
    Bytes name260 = MapOf({{std::string(260, 'n'), "x"}});
    TLZMAFileMap map;
    EXPECT_TRUE(map.LoadFromBuffer(name260.data(), name260.size(), 2));
}

// Other writers put other values into RecordSize; the reader moves on by the
// base and the name's length as read, as long as the records stay inside.
TEST(FileMap, ReadsRecordsByTheirNameLengthWhateverTheirRecordSize)
{
    const Bytes sound = MapOf({{"a.txt", "x"}, {"b.txt", "y"}});
    // The true size is 44 + 5 = 49. Only the first record is changed, so finding the second name
    // proves that the reader did not step by RecordSize.
    for (const uint32_t recordSize : {0u, 44u + 6u, 44u + 1000u, 0xFFFFFFFFu}) {
        Bytes bytes = sound;
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>(recordSize >> (8 * i));
        TLZMAFileMap map;
        ASSERT_TRUE(map.LoadFromBuffer(bytes.data(), bytes.size(), 2)) << recordSize;
        ASSERT_EQ(map.Count(), 2u);
        EXPECT_EQ(map.Items(1)->Name, "b.txt");
    }
}

// The CRC is used as a serial number, counting from 0 in the order given, so that a test can tell
// which of several equal names survived.
TLZMAFileMap MapWithNames(std::initializer_list<const char*> names)
{
    TLZMAFileMap map;
    uint32_t crc = 0;
    for (const char* name : names) {
        auto e = std::make_unique<TLZMAFileInfo>();
        e->Name = name;
        e->CRC = crc++;
        map.Add(std::move(e));
    }
    return map;
}

TEST(FileMap, FindIgnoresCaseAndTrailingBackslashes)
{
    const TLZMAFileMap map = MapWithNames({"Common\\Bin", "common\\bin\\Файл.txt"});
    // Pointers are compared: Find hands out the map's own entry. The name "common" finds nothing
    // below, because a folder without an entry is not implied by the names under it.
    EXPECT_EQ(map.Find("COMMON\\BIN\\\\"), map.Items(0));
    EXPECT_EQ(map.Find("common\\BIN\\файл.TXT"), map.Items(1));
    EXPECT_EQ(map.Find("common"), nullptr);
    EXPECT_EQ(map.Find(""), nullptr);
}

TEST(FileMap, RemoveDuplicatesKeepsTheLaterEntry)
{
    TLZMAFileMap map = MapWithNames({"a.txt", "B.txt", "A.TXT", "b.txt", "a.txt", "Ж", "ж"});
    EXPECT_EQ(map.RemoveDuplicates(), 4);
    ASSERT_EQ(map.Count(), 3u);
    // Of the serials 0 to 6, the last b.txt is 3, the last a.txt 4 and the last of the Cyrillic
    // pair 6. Those three stay in their old order, and 0, 1, 2 and 5 make the four removed.
    EXPECT_EQ(map.Items(0)->CRC, 3u);
    EXPECT_EQ(map.Items(1)->CRC, 4u);
    EXPECT_EQ(map.Items(2)->CRC, 6u);
}

} // namespace
} // namespace norva
