#include "platform/RuntimeDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::platform {

namespace {

std::string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A folder that only this user can enter; a name planted by someone else
// (another owner, a symbolic link) is refused rather than used.
bool EnsurePrivateDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0;
}

} // namespace

std::string RuntimeDirectory()
{
    // An explicit override is the caller's own choice and is taken as it is.
    std::string path = FromEnvironment("NORVA_RUNTIME_DIR");
    if (!path.empty()) {
        ::mkdir(path.c_str(), 0700);
        return path;
    }
    const std::string base = FromEnvironment("XDG_RUNTIME_DIR");
    path = base.empty() ? "/tmp/norva-" + std::to_string(::getuid()) : base + "/norva";
    return EnsurePrivateDirectory(path) ? path : std::string();
}

std::string SharedNamePrefix()
{
    const std::string prefix = FromEnvironment("NORVA_SHM_PREFIX");
    return prefix.empty() ? "norva-" + std::to_string(::getuid()) + "-" : prefix;
}

} // namespace norva::platform
