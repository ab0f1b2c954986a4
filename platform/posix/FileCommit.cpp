/*
 * Puts a finished file under its name so that the change survives a crash. The caller first runs
 * SyncFile to force the content to disk, as ReplaceFile, ExchangePaths and LinkFile do not; these
 * change the name in one step and then have SyncFolderOf flush the folder that holds it.
 * CopyOwnerAndMode and IsSameFile work on handles that are already open.
 */
#include "platform/FileCommit.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::platform {

namespace {

// A bare name lies in ".". For "/a" the slash is at 0, where substr would give an empty path, so
// the root is returned by itself.
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

// A rename is durable only once the folder that holds the names is on disk.
bool SyncFolderOf(const std::string& path)
{
    const int fd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool SyncFile(File& file)
{
    if (!file.IsOpen())
        return false;
    int result;
    do {
        result = ::fsync(file.Handle());
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SyncFolderOf(to);
    return true;
}

// Swaps two existing paths in one step, so neither name is missing at any moment; it fails when
// either does not exist.
bool ExchangePaths(const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty() ||
        ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    SyncFolderOf(second);
    return true;
}

// Unlike a rename, link fails when newName already exists, so nothing is overwritten.
bool LinkFile(const std::string& existing, const std::string& newName)
{
    if (existing.empty() || newName.empty() || ::link(existing.c_str(), newName.c_str()) != 0)
        return false;
    SyncFolderOf(newName);
    return true;
}

bool CopyOwnerAndMode(const File& from, File& to)
{
    struct stat old {};
    if (!from.IsOpen() || !to.IsOpen() || ::fstat(from.Handle(), &old) != 0)
        return false;
    struct stat fresh {};
    if (::fstat(to.Handle(), &fresh) != 0)
        return false;
    // Owner first: a change of owner may clear the set-id bits of the mode.
    const bool owned = (old.st_uid == fresh.st_uid && old.st_gid == fresh.st_gid)
        || ::fchown(to.Handle(), old.st_uid, old.st_gid) == 0;
    return owned && ::fchmod(to.Handle(), old.st_mode & 07777) == 0;
}

// Device and inode together identify a file, so this turns false once another file has been
// renamed over the path since the handle was opened.
bool IsSameFile(const File& file, const std::string& path)
{
    struct stat open {}, named {};
    return file.IsOpen() && ::fstat(file.Handle(), &open) == 0 && ::stat(path.c_str(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace norva::platform
