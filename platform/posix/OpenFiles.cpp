/*
 * Gives the soft limit on open descriptors; a failed query or no limit counts as SIZE_MAX.
 */
#include "platform/OpenFiles.h"

#include <cstdint>
#include <sys/resource.h>

namespace norva::platform {

size_t OpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > SIZE_MAX)
        return SIZE_MAX;
    return static_cast<size_t>(limit.rlim_cur);
}

} // namespace norva::platform
