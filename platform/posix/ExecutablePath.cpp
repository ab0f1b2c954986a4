/*
 * Reads the /proc/self/exe link; a length that fills the whole buffer may mean a cut path, so it
 * yields none.
 */
#include "platform/ExecutablePath.h"

#include <climits>
#include <unistd.h>

namespace norva::platform {

std::string ExecutablePath()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<size_t>(length));
    return path;
}

} // namespace norva::platform
