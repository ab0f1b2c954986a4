/*
 * Reads a whole regular file into memory in chunks of at most 64 KiB, and gives nothing when it
 * cannot be read or exceeds the limit.
 */
#include "platform/File.h"

namespace norva::platform {

std::optional<std::string> ReadPlainFile(const std::string& path, size_t limit)
{
    File file = File::Open(path, OpenMode::Read);
    if (!file.IsOpen() || !file.IsRegular())
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // One byte beyond the limit tells a file that is too large.
        const size_t room = limit - bytes.size();
        // With a limit of 10 and nothing read yet, 11 bytes are asked for: 10 back means the end,
        // 11 too many.
        const size_t wanted = room < sizeof buffer ? room + 1 : sizeof buffer;
        const int64_t n = file.Read(buffer, wanted);
        if (n < 0)
            return std::nullopt;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > limit)
            return std::nullopt;
        if (static_cast<size_t>(n) < wanted)
            return bytes;
    }
}

} // namespace norva::platform
