/*
 * Copies one open file into another through a 64 KiB buffer, leaving the source's own position
 * alone.
 */
#include "platform/File.h"

#include <vector>

namespace norva::platform {

bool File::CopyTo(File& target) const
{
    std::vector<char> buffer(65536);
    for (int64_t position = 0;;) {
        const int64_t n = ReadAt(buffer.data(), buffer.size(), position);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (target.Write(buffer.data(), static_cast<size_t>(n)) != n)
            return false;
        position += n;
    }
    // Comes last, since a later write would renew the modification time set here.
    return CopyMetadataTo(target);
}

} // namespace norva::platform
