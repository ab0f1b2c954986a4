#pragma once

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace norva::platform {

// Renames without replacing, as a move on Windows does: a taken name, even one
// taken by a dangling link, makes it fail. Names are relative to the
// directory descriptors (AT_FDCWD for the current directory).
inline bool RenameNoReplace(int fromDirectory, const char* from, int toDirectory, const char* to)
{
    if (::renameat2(fromDirectory, from, toDirectory, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace flag: refuse a taken name ourselves.
    struct stat taken {};
    if (::fstatat(toDirectory, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::renameat(fromDirectory, from, toDirectory, to) == 0;
}

} // namespace norva::platform
