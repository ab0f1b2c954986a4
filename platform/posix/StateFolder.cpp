#include "platform/StateFolder.h"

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

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Makes the parents as an ordinary folder would be made, the folder itself
// for its owner alone.
bool MakePrivateFolder(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

std::string DefaultFolder()
{
    if (::geteuid() == 0)
        return "/var/lib/norva-setup/state";
    // Relative values are invalid by the base-directory rules.
    const std::string base = FromEnvironment("XDG_STATE_HOME");
    if (!base.empty() && base.front() == '/')
        return WithoutTrailingSlashes(base) + "/norva-setup";
    const std::string home = WithoutTrailingSlashes(FromEnvironment("HOME"));
    return home.empty() || home.front() != '/' ? std::string() : home + "/.local/state/norva-setup";
}

} // namespace

std::string StateFolder()
{
    const std::string overridden = WithoutTrailingSlashes(FromEnvironment("NORVA_STATE_DIR"));
    return overridden.empty() ? DefaultFolder() : overridden;
}

std::string MakeStateFolder()
{
    // An explicit override is the caller's own choice and is taken as it is.
    const std::string overridden = WithoutTrailingSlashes(FromEnvironment("NORVA_STATE_DIR"));
    if (!overridden.empty()) {
        ::mkdir(overridden.c_str(), 0700);
        return overridden;
    }
    const std::string folder = DefaultFolder();
    return !folder.empty() && MakePrivateFolder(folder) ? folder : std::string();
}

} // namespace norva::platform
