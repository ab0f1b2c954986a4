/*
 * Computes CRC-32 values over bytes in memory and over whole files, where FileSum passes each
 * block it reads through Crc32 and carries the value on.
 */
#include "pack/Crc32.h"

#include "platform/File.h"

#include <lzma.h>
#include <vector>

namespace norva::pack {

uint32_t Crc32(std::string_view bytes, uint32_t crc)
{
    return lzma_crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), crc);
}

std::optional<TFileSum> FileSum(const std::string& path)
{
    platform::File file = platform::File::Open(path, platform::OpenMode::Read);
    if (!file.IsOpen() || !file.IsRegular())
        return std::nullopt;
    TFileSum sum;
    std::vector<char> buffer(65536);
    for (;;) {
        const int64_t n = file.Read(buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        sum.Crc = Crc32(std::string_view(buffer.data(), static_cast<size_t>(n)), sum.Crc);
        sum.Size += static_cast<uint64_t>(n);
        // A count below 65536 is taken as the end, so a file of exactly 65536 bytes takes a second
        // read that returns 0.
        if (static_cast<size_t>(n) < buffer.size())
            return sum;
    }
}

} // namespace norva::pack
