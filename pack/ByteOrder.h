/*
 * Reads and writes 32-bit and 64-bit integers byte by byte, lowest byte first, so the result
 * depends neither on the machine's byte order nor on alignment.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace norva::pack {

// Pack files store every integer little-endian and unaligned.
inline uint32_t GetLe32(const uint8_t* p)
{
    // Each byte is widened before its shift; a promoted int would overflow for a top byte of 0x80
    // or more.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint64_t GetLe64(const uint8_t* p)
{
    return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32;
}

inline void PutLe32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutLe64(std::vector<uint8_t>& out, uint64_t value)
{
    PutLe32(out, static_cast<uint32_t>(value));
    PutLe32(out, static_cast<uint32_t>(value >> 32));
}

} // namespace norva::pack
