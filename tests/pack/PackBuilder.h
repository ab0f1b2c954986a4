/*
 * Supplies the tests with streams, records, headers and whole packs of either version. BuildPack
 * drives the rest: it encodes the contents, writes a record for each entry and leaves it to
 * Assemble to join header, data, marker and compressed map. Offsets are worked out from the bytes
 * gathered so far, so the order of appending matters. Nothing is validated, and an entry can carry
 * a false CRC or size on purpose.
 */
#pragma once

// Builds pack files byte by byte, independently of the archive's writer, so
// that the reader can be tested on layouts the writer never produces
// (version 1, solid packs with odd offsets, broken maps).

#include "pack/ByteOrder.h"
#include "pack/LzmaCompressor.h"

#include <cstdint>
#include <fstream>
#include <lzma.h>
#include <optional>
#include <string>
#include <vector>

namespace norva::test {

using Bytes = std::vector<uint8_t>;

// The stream is complete only after Finish, which writes out what the encoder still holds; without
// it the tail and the end marker would be missing.
inline Bytes Encode(const std::string& data, int level = 1)
{
    Bytes out;
    TLZMACompressor encoder(level, nullptr, [&](const void* buffer, size_t count) {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        out.insert(out.end(), bytes, bytes + count);
    });
    encoder.Compress(data.data(), data.size());
    encoder.Finish();
    return out;
}

inline uint32_t Crc(const std::string& data)
{
    return lzma_crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size(), 0);
}

// The constructor is left implicit so that tests can list entries as plain braces. A CRC or size
// set afterwards goes into the record in place of the true one, while the content stays as it is.
struct PackEntry {
    PackEntry(std::string name_, std::string content_ = {}, bool directory_ = false)
        : name(std::move(name_)), content(std::move(content_)), directory(directory_)
    {
    }
    std::string name;  // stored bytes (Windows-1251)
    std::string content;
    bool directory = false;
    uint32_t attributes = 0x20;
    uint32_t dateTime = 0x5A8B6000;  // 2025-04-11 12:00:00
    std::optional<uint32_t> crc;     // the content's CRC unless given
    std::optional<uint64_t> size;    // the content's length unless given
};

inline void PutRecord(Bytes& map, uint32_t version, const PackEntry& e, uint64_t offset, uint64_t packed)
{
    // The fixed part is eight 4-byte fields in version 1. In version 2 size, offset and packed
    // size take 8 bytes each, adding 3 * 4 = 12. Any version but 1 gets the wide layout here.
    const uint32_t base = version == 1 ? 32 : 44;
    pack::PutLe32(map, base + static_cast<uint32_t>(e.name.size()));
    // Bit 0x10 marks a directory, so it is set even if the entry's attributes lack it.
    pack::PutLe32(map, e.directory ? (e.attributes | 0x10) : e.attributes);
    pack::PutLe32(map, e.dateTime);
    const uint32_t crc = e.crc.value_or(Crc(e.content));
    const uint64_t size = e.size.value_or(e.content.size());
    if (version == 1) {
        // Version 1 keeps only the low 32 bits of these three values.
        pack::PutLe32(map, static_cast<uint32_t>(size));
        pack::PutLe32(map, static_cast<uint32_t>(offset));
        pack::PutLe32(map, static_cast<uint32_t>(packed));
    } else {
        pack::PutLe64(map, size);
        pack::PutLe64(map, offset);
        pack::PutLe64(map, packed);
    }
    pack::PutLe32(map, crc);
    pack::PutLe32(map, static_cast<uint32_t>(e.name.size()));
    map.insert(map.end(), e.name.begin(), e.name.end());
}

// Nine signature letters and a zero fill bytes 0 to 9, the mode is byte 10 and the version starts
// at 11. Version 1 then has 4-byte fields, 15 + 3 * 4 + 4 = 31 bytes in all; otherwise they take
// 8, giving 15 + 3 * 8 + 4 = 43.
inline Bytes Header(uint32_t version, uint8_t mode, uint64_t dataSize, uint64_t mapOffset, uint32_t mapSize)
{
    Bytes h = {'L', 'Z', 'M', 'A', '-', 'p', 'a', 'c', 'k', 0, mode};
    pack::PutLe32(h, version);
    const uint64_t dataOffset = version == 1 ? 31 : 43;
    if (version == 1) {
        for (uint64_t v : {dataOffset, dataSize, mapOffset})
            pack::PutLe32(h, static_cast<uint32_t>(v));
    } else {
        for (uint64_t v : {dataOffset, dataSize, mapOffset})
            pack::PutLe64(h, v);
    }
    pack::PutLe32(h, mapSize);
    return h;
}

// Header, data, marker and the compressed map; mapSize overrides the true
// decoded length when given.
inline Bytes Assemble(uint32_t version, uint8_t mode, const Bytes& data, const Bytes& map,
                      std::optional<uint32_t> mapSize = std::nullopt)
{
    const uint64_t headerSize = version == 1 ? 31 : 43;
    // The 7 is the marker's six letters and its closing zero. With 100 data bytes in version 2 the
    // map starts at 43 + 100 + 7 = 150.
    const uint64_t mapOffset = headerSize + data.size() + 7;
    Bytes file = Header(version, mode, data.size(), mapOffset, mapSize.value_or(static_cast<uint32_t>(map.size())));
    file.insert(file.end(), data.begin(), data.end());
    for (char c : std::string("MapPtr"))
        file.push_back(static_cast<uint8_t>(c));
    file.push_back(0);
    // The header holds the map's length before compression; the packed length is stored nowhere,
    // and the packed map simply runs to the end of the file.
    const Bytes packedMap = Encode(std::string(map.begin(), map.end()));
    file.insert(file.end(), packedMap.begin(), packedMap.end());
    return file;
}

// A complete pack of either version and kind.
inline Bytes BuildPack(uint32_t version, bool solid, const std::vector<PackEntry>& entries)
{
    const uint64_t headerSize = version == 1 ? 31 : 43;
    Bytes data;
    Bytes map;
    pack::PutLe32(map, static_cast<uint32_t>(entries.size()));
    std::string solidContent;
    for (const PackEntry& e : entries) {
        if (e.directory) {
            PutRecord(map, version, e, 0, 0);
        } else if (solid) {
            solidContent += e.content;
            // Readers of solid packs ignore these fields.
            PutRecord(map, version, e, 0xDEADBEEF, 0x1234);
        } else {
            const Bytes stream = Encode(e.content);
            // The record must be written before the stream is appended, as data.size() is the
            // stream's start only until then. An empty file still gets a stream of its own.
            PutRecord(map, version, e, headerSize + data.size(), stream.size());
            data.insert(data.end(), stream.begin(), stream.end());
        }
    }
    // The contents were joined in entry order and are compressed here as one stream, so a file's
    // place follows from the sizes of the files before it.
    if (solid)
        data = Encode(solidContent);
    // A version-1 file needs at least 43 bytes, which a real pack always has.
    return Assemble(version, solid ? 7 : 0, data, map);
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    // The stream object is a temporary, so the file is flushed and closed by the end of the
    // statement and can be opened right after the call.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

} // namespace norva::test
