/*
 * Writes whole files by way of a temporary file in the same folder: the bytes go there and are
 * synced, and a rename then puts it in place, so that the path never shows half-written contents.
 * The replacing functions take over a name already in use, while CreateFileContents reports it as
 * taken. AppendFileContents instead writes in place and cuts the file back when a write fails.
 * LeftoverFreshFiles recognises temporaries by the name pattern that MakeFreshFile gives them, so
 * the two must change together.
 */
#include "platform/AtomicFile.h"

#include "platform/File.h"
#include "platform/FileCommit.h"
#include "platform/posix/RenameNoReplace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::platform {

namespace {

// The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
// result is 0644.
mode_t CreationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    // One write may take only part of the bytes, so the loop goes on from where the last one
    // stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool IsWritableFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) != 0;
}

// A fresh file beside the path, with the mode, holding the bytes on the
// disk; its name, or nothing when it could not be made whole.
constexpr const char* kFreshMark = ".~";
// mkstemp needs a name that ends in six X, which it replaces with characters of its own.
constexpr size_t kFreshLetters = 6;

int MakeFreshFile(const std::string& path, std::string& name)
{
    name = path + kFreshMark + std::string(kFreshLetters, 'X');
    return ::mkstemp(name.data());
}

std::optional<std::string> WriteFreshFile(const std::string& path, mode_t mode, std::string_view bytes)
{
    std::string temporary;
    const int fd = MakeFreshFile(path, temporary);
    if (fd < 0)
        return std::nullopt;
    // mkstemp makes the file with mode 0600, so the wanted mode is set explicitly. The sync has to
    // come before the caller's rename, or a crash could leave the final name on data that never
    // reached the disk.
    bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // The close stands first in the condition so that the descriptor is released even after a
    // failed write.
    written = ::close(fd) == 0 && written;
    if (written)
        return temporary;
    ::unlink(temporary.c_str());
    return std::nullopt;
}

} // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return false;
    struct stat existing {};
    mode_t mode = CreationMode();
    if (::stat(path.c_str(), &existing) == 0) {
        // A rename asks for rights on the folder, not on the file, so without this test a
        // read-only file would be replaced.
        if (!IsWritableFile(existing))
            return false;
        mode = existing.st_mode & 07777;
    }
    const std::optional<std::string> temporary = WriteFreshFile(path, mode, bytes);
    if (!temporary)
        return false;
    if (::rename(temporary->c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary->c_str());
    return false;
}

Created CreateFileContents(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return Created::Failed;
    const std::optional<std::string> temporary = WriteFreshFile(path, CreationMode(), bytes);
    if (!temporary)
        return Created::Failed;
    if (RenameNoReplace(AT_FDCWD, temporary->c_str(), AT_FDCWD, path.c_str()))
        return Created::Done;
    // Read before the unlink, which may change errno.
    const bool taken = errno == EEXIST;
    ::unlink(temporary->c_str());
    return taken ? Created::NameTaken : Created::Failed;
}

bool ReplaceWithCopyOf(const std::string& path, const std::string& source)
{
    const File original = File::Open(source, OpenMode::Read);
    if (path.empty() || !original.IsOpen() || !original.IsRegular())
        return false;
    std::string temporary;
    const int fd = MakeFreshFile(path, temporary);
    if (fd < 0)
        return false;
    ::close(fd);
    File copy = File::Open(temporary, OpenMode::ReadWrite);
    bool copied = copy.IsOpen() && original.CopyTo(copy) && SyncFile(copy);
    copy.Close();
    copied = copied && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!copied)
        ::unlink(temporary.c_str());
    return copied;
}

bool AppendFileContents(const std::string& path, std::string_view bytes)
{
    // Never through a link, which could lead anywhere, and never waiting for
    // the reader of a FIFO.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat existing {};
    // A file with other names (a hard link) would show the bytes under all of them.
    bool written = ::fstat(fd, &existing) == 0 && IsWritableFile(existing) && existing.st_nlink == 1;
    if (written && !WriteAll(fd, bytes)) {
        written = false;
        // Whatever part of the bytes made it would be a broken last line.
        static_cast<void>(::ftruncate(fd, existing.st_size) == 0);
    }
    return ::close(fd) == 0 && written;
}

std::vector<std::string> LeftoverFreshFiles(const std::string& path)
{
    std::vector<std::string> leftovers;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + kFreshMark;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // For "/a/b.txt" the prefix is "b.txt.~", 7 characters long, so only names of 13
        // characters can fit, such as "b.txt.~Ab12Cd".
        if (name.size() != prefix.size() + kFreshLetters || !name.starts_with(prefix))
            continue;
        const bool letters = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        struct stat info {};
        // In the root folder this gives "/name" rather than "//name".
        const std::string full = (folder == "/" ? "" : folder) + "/" + name;
        // lstat does not follow links, so a link with a fitting name is left out.
        if (letters && ::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            leftovers.push_back(full);
    }
    ::closedir(listing);
    return leftovers;
}

} // namespace norva::platform
