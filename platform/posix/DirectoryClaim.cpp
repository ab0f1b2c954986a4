#include "platform/DirectoryClaim.h"

#include "platform/FileSystem.h"
#include "platform/RuntimeDirectory.h"
#include "platform/posix/FirstByteLock.h"
#include "platform/HashedName.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace norva::platform {

namespace {

// The lock files of this process's claims by the directories' canonical
// paths; they stay open, and so locked, until the process ends.
std::mutex claimsMutex;
std::map<std::string, int> claims;

} // namespace

bool ClaimDirectory(const std::string& directory)
{
    const std::string key = CanonicalPath(directory);
    const std::lock_guard<std::mutex> guard(claimsMutex);
    if (claims.contains(key))
        return true;
    const std::string runtime = RuntimeDirectory();
    if (runtime.empty())
        return true;
    const std::string lockPath = runtime + "/claim-" + HashedName(key) + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    if (!posix::SetFirstByteLock(fd, F_WRLCK, false)) {
        // Any other failure is a file system without locks, which cannot
        // keep claims.
        const bool held = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        return !held;
    }
    claims.emplace(key, fd);
    return true;
}

} // namespace norva::platform
