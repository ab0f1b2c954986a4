#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norva::pack {

// The CRC-32 that packs carry (zlib's), continued from a previous value.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// What a file on disk holds, as a pack entry describes its content.
struct TFileSum {
    uint64_t Size = 0;
    uint32_t Crc = 0;
    bool operator==(const TFileSum&) const = default;
};

// The size and CRC of a plain file, read to its end through the name (a link
// is followed); nothing when it cannot be read or is no plain file.
std::optional<TFileSum> FileSum(const std::string& path);

} // namespace norva::pack
