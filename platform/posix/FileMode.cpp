#include "platform/FileMode.h"

#include <sys/stat.h>

namespace norva::platform {

bool MarkExecutable(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Each read bit brings the execute bit of the same class.
    const mode_t execute = (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2;
    return ::chmod(path.c_str(), (info.st_mode & 07777) | execute) == 0;
}

} // namespace norva::platform
