#include "platform/DirectoryClaim.h"

#include "platform/FileSystem.h"
#include "platform/RuntimeDirectory.h"
#include "platform/posix/FirstByteLock.h"
#include "platform/HashedName.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::platform {

namespace {

struct Claim {
    std::string lockPath;
    int fd = -1;
};

// The lock files of this process's claims by the directories' canonical
// paths; they stay open, and so locked, until the process ends. Leaving
// normally, the process removes them while it still holds their locks, so
// no empty lock files pile up in the runtime folder.
struct Claims {
    std::mutex mutex;
    std::map<std::string, Claim> held;

    ~Claims()
    {
        for (const auto& [directory, claim] : held) {
            ::unlink(claim.lockPath.c_str());
            ::close(claim.fd);
        }
    }
};

Claims& ClaimsOfThisProcess()
{
    static Claims claims;
    return claims;
}

// Whether the descriptor is the file that the path names: a claimant that
// ended meanwhile may have removed the name of the file we locked.
bool StillNamed(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

} // namespace

bool ClaimDirectory(const std::string& directory)
{
    // A directory not made yet keeps its trailing separator in its canonical
    // path, which it loses once it exists: one key for both spellings.
    std::string plain = directory;
    while (plain.size() > 1 && plain.back() == '/')
        plain.pop_back();
    const std::string key = CanonicalPath(plain);
    Claims& claims = ClaimsOfThisProcess();
    const std::lock_guard<std::mutex> guard(claims.mutex);
    if (claims.held.contains(key))
        return true;
    const std::string runtime = RuntimeDirectory();
    if (runtime.empty())
        return true;
    const std::string lockPath = runtime + "/claim-" + HashedName(key) + ".lock";
    for (;;) {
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
        if (StillNamed(fd, lockPath)) {
            claims.held.emplace(key, Claim{lockPath, fd});
            return true;
        }
        ::close(fd);
    }
}

} // namespace norva::platform
