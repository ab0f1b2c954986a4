#include "platform/File.h"

namespace norva::platform {

std::optional<std::string> ReadPlainFile(const std::string& path)
{
    File file = File::Open(path, OpenMode::Read);
    if (!file.IsOpen() || !file.IsRegular())
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const int64_t n = file.Read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        bytes.append(buffer, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buffer)
            return bytes;
    }
}

} // namespace norva::platform
