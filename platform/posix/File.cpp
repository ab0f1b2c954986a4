/*
 * Wraps file and directory descriptors in objects that own and close them, and does their work
 * through POSIX and Linux calls. A failed open yields an object whose handle is -1. Directory
 * reaches its children relative to its own descriptor, so it stays with the same folder even when
 * that folder's path is renamed meanwhile. A new file either gets its name at once from
 * CreateFile, or is made by CreateUnnamedFile, filled, and then named by Link. Failures come back
 * as return values, and several of them are worked out from errno right after the failed call.
 */
#include "platform/File.h"

#include "platform/DosTime.h"
#include "platform/posix/RenameNoReplace.h"
#include "platform/posix/StoredAttributes.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace norva::platform {

// The source is left at -1, so only one object closes the descriptor.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept
{
    // Moving an object onto itself would otherwise close the very descriptor it is to keep.
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

File::~File() { Close(); }

namespace {

// Repeats a call that a signal interrupted. The call must return a negative number and set errno
// on failure, and it may run more than once; other failures come back with errno as it was.
template <typename Call>
int Retrying(Call call)
{
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

bool SetTimes(int fd, uint32_t dosDateTime)
{
    const timespec when{UnixTimeFromDosDateTime(dosDateTime), 0};
    // The first entry is the access time, the second the modification time; both get the same
    // whole second.
    const timespec times[2] = {when, when};
    return ::futimens(fd, times) == 0;
}

// Exclusive openers keep each other out, like an unshared handle does. A file
// system that keeps no such locks (a read-only network share may not) still
// lets the reader in: nobody can change the file there anyway. False only
// while another opener holds the lock.
bool LockExclusively(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

} // namespace

File File::Open(const std::string& path, OpenMode mode, OpenFailure* failure)
{
    auto fail = [failure](OpenFailure why) {
        if (failure)
            *failure = why;
        return File();
    };
    if (failure)
        *failure = OpenFailure::None;
    int flags = O_CLOEXEC;
    switch (mode) {
    // Without O_NONBLOCK a FIFO would wait for a writer forever.
    case OpenMode::Read:
    case OpenMode::ReadExclusive: flags |= O_RDONLY | O_NONBLOCK; break;
    // Here a FIFO does wait for its writer, and reads block until data arrives.
    case OpenMode::ReadStream: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    // The mode counts only when the file is created, and the umask narrows it: 0666 under umask
    // 022 gives 0644.
    const int fd = Retrying([&] { return ::open(path.c_str(), flags, 0666); });
    if (fd < 0)
        return fail(OpenFailure::Unavailable);
    struct stat info {};
    // The system opens directories for reading too, so the kind is checked on the descriptor,
    // where no rename can slip in between.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(OpenFailure::Unavailable);
    }
    if (mode == OpenMode::ReadExclusive && !LockExclusively(fd)) {
        ::close(fd);
        return fail(OpenFailure::HeldByAnother);
    }
    return File(fd);
}

namespace {

// Reads until count bytes came or the end was met; readAt(out, wanted, done)
// is one read call. -1 on failure.
template <typename ReadCall>
int64_t ReadFully(void* buffer, size_t count, ReadCall readAt)
{
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    // A short read is not the end: when 60 of 100 bytes came, the next call asks for 40 at out +
    // 60. Only a read of 0 ends the loop early, and the result is then smaller than count. After
    // an error the number of bytes already placed in the buffer is not reported.
    while (done < count) {
        const ssize_t n = readAt(out + done, count - done, done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

} // namespace

int64_t File::Read(void* buffer, size_t count)
{
    return ReadFully(buffer, count, [this](char* out, size_t wanted, size_t) { return ::read(handle_, out, wanted); });
}

// Unlike the reading side, an error does not give -1 but the number of bytes written before it, so
// a caller recognizes failure by a result below count.
int64_t File::Write(const void* buffer, size_t count)
{
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle_, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::ReadAt(void* buffer, size_t count, int64_t position) const
{
    return ReadFully(buffer, count, [this, position](char* out, size_t wanted, size_t done) {
        // pread leaves the file position alone, so this does not disturb Read, Write or Seek. With
        // position 1000 and 60 bytes done, the next call reads at 1060.
        return ::pread(handle_, out, wanted, static_cast<off_t>(position) + static_cast<off_t>(done));
    });
}

bool File::Seek(int64_t position)
{
    // A position past the end is accepted; the file grows only with a later Write or Truncate.
    return position >= 0 && ::lseek(handle_, static_cast<off_t>(position), SEEK_SET) == position;
}

// Gives -1 for a descriptor that cannot seek, such as a pipe.
int64_t File::Position() const { return ::lseek(handle_, 0, SEEK_CUR); }

int64_t File::Size() const
{
    struct stat info {};
    return ::fstat(handle_, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

bool File::IsRegular() const
{
    struct stat info {};
    return ::fstat(handle_, &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<FileId> File::Id() const
{
    struct stat info {};
    if (::fstat(handle_, &info) != 0)
        return std::nullopt;
    // An inode number is unique only within its device, so both are needed. Hard links to one file
    // share the same id.
    return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// The current position becomes the size, so Seek chooses it beforehand; a position past the old
// end extends the file with zeros.
bool File::Truncate()
{
    const int64_t position = Position();
    return position >= 0 && ::ftruncate(handle_, static_cast<off_t>(position)) == 0;
}

bool File::CopyMetadataTo(File& target) const
{
    struct stat info {};
    if (::fstat(handle_, &info) != 0)
        return false;
    // The source's modification time serves as the access time too. A later write to the target
    // would set a new modification time, so the contents must be complete before this call.
    const timespec times[2] = {info.st_mtim, info.st_mtim};
    return ::fchmod(target.handle_, info.st_mode & 07777) == 0 && ::futimens(target.handle_, times) == 0;
}

bool File::SetDosDateTime(uint32_t dosDateTime)
{
    return SetTimes(handle_, dosDateTime);
}

bool File::MarkExecutable()
{
    struct stat info {};
    if (::fstat(handle_, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Each read bit brings the execute bit of the same class.
    const mode_t execute = (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2;
    // Mode 0640 has the read bits 0440, which shift to 0110 and give 0750: others, who cannot
    // read, gain nothing.
    return ::fchmod(handle_, (info.st_mode & 07777) | execute) == 0;
}

bool IsRunnableImage(const uint8_t* head, size_t size)
{
    // The size tests come first so that a short head is not read past its end. The literal is
    // split because E is a hexadecimal digit and would otherwise become part of the escape.
    return (size >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) || (size >= 2 && head[0] == '#' && head[1] == '!');
}

void File::Close()
{
    if (handle_ >= 0) {
        ::close(handle_);
        // The destructor calls Close again; by then the system may have given the same number to
        // another file.
        handle_ = -1;
    }
}

Directory::Directory(Directory&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

Directory& Directory::operator=(Directory&& other) noexcept
{
    if (this != &other) {
        if (handle_ >= 0)
            ::close(handle_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

Directory::~Directory()
{
    if (handle_ >= 0)
        ::close(handle_);
}

Directory Directory::Open(const std::string& path)
{
    if (path.empty())
        return Directory();
    // A link at the end of this path is followed, unlike in OpenChild; anything but a directory
    // fails.
    return Directory(Retrying([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
}

// On return, kind is Directory exactly when the result holds a descriptor.
Directory Directory::OpenChild(const std::string& name, EntryKind& kind) const
{
    const int fd =
        Retrying([&] { return ::openat(handle_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (fd >= 0) {
        kind = EntryKind::Directory;
        return Directory(fd);
    }
    // Links and plain files fail the open alike, so a second look by name tells them apart.
    kind = errno == ENOENT ? EntryKind::Missing : KindOf(name);
    // A name that turned into a directory in between still was no link.
    if (kind == EntryKind::Directory)
        kind = EntryKind::Other;
    return Directory();
}

bool Directory::CreateChild(const std::string& name) const
{
    return ::mkdirat(handle_, name.c_str(), 0777) == 0;
}

namespace {

EntryKind KindFromMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

EntryKind KindFromDirent(unsigned char type)
{
    switch (type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Directory;
    case DT_LNK: return EntryKind::Link;
    default: return EntryKind::Other;
    }
}

} // namespace

std::optional<std::vector<Directory::Entry>> Directory::List() const
{
    // The stream takes over its descriptor; this object keeps its own.
    const int copy = ::fcntl(handle_, F_DUPFD_CLOEXEC, 0);
    // The copy shares its read position with handle_, so without the rewind a second List would
    // start where the first one stopped.
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        // A failed fdopendir does not take the descriptor over; after success, closedir closes it.
        if (copy >= 0)
            ::close(copy);
        return std::nullopt;
    }
    ::rewinddir(dir);
    std::vector<Entry> entries;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        // Some file systems do not tell the type in the listing.
        const EntryKind kind = item->d_type == DT_UNKNOWN ? KindOf(name) : KindFromDirent(item->d_type);
        entries.push_back({name, kind});
    }
    ::closedir(dir);
    return entries;
}

EntryKind Directory::KindOf(const std::string& name) const
{
    struct stat info {};
    // A link is reported as Link whether or not its target exists.
    if (::fstatat(handle_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    return KindFromMode(info.st_mode);
}

std::optional<FileId> Directory::IdOf(const std::string& name) const
{
    struct stat info {};
    if (::fstatat(handle_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

namespace {

mode_t NewFileMode(uint32_t attributes)
{
    // The mode governs later opens only: a 0444 file can still be filled through the descriptor
    // that created it.
    return (attributes & faReadOnly) != 0 ? 0444 : 0666;
}

// The attribute bits that a mode cannot hold go onto the new file itself.
void StoreAttributes(const File& file, uint32_t attributes)
{
    const uint32_t stored = StoredAttributeBits(attributes, false);
    // The result is not checked, so a file system without extended attributes still yields a
    // usable file.
    if (file.IsOpen() && stored != 0)
        ::fsetxattr(file.Handle(), kAttributeXattr, &stored, sizeof stored, 0);
}

} // namespace

File Directory::CreateFile(const std::string& name, uint32_t attributes) const
{
    File file(Retrying([&] {
        // With O_EXCL an existing name fails, even a dangling link, and the caller gets a File
        // that is not open.
        return ::openat(handle_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode(attributes));
    }));
    StoreAttributes(file, attributes);
    return file;
}

File Directory::CreateUnnamedFile(uint32_t attributes) const
{
    // The file vanishes when closed without a Link. O_EXCL must stay out here, since together with
    // O_TMPFILE it forbids linking later.
    File file(Retrying([&] { return ::openat(handle_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, NewFileMode(attributes)); }));
    StoreAttributes(file, attributes);
    return file;
}

namespace {

Placed PlacedFromErrno()
{
    // No other call that may change errno can come between the failure and this switch.
    switch (errno) {
    case EEXIST: return Placed::NameTaken;
    case EXDEV: return Placed::OtherFileSystem;
    default: return Placed::Failed;
    }
}

} // namespace

Placed Directory::Link(const File& unnamed, const std::string& name) const
{
    // Linking the descriptor itself needs a privilege that ordinary users
    // lack; its name under /proc serves them. Once refused, it is not asked
    // again for every file.
    static std::atomic<bool> descriptorRefused{false};
    // Relaxed order is enough because the flag guards no other data; threads that race here merely
    // each make the refused call once.
    if (!descriptorRefused.load(std::memory_order_relaxed)) {
        if (::linkat(unnamed.Handle(), "", handle_, name.c_str(), AT_EMPTY_PATH) == 0)
            return Placed::Done;
        // Linux reports the missing privilege as ENOENT. Other errors, such as EEXIST for a taken
        // name, would come the second way too and are final.
        if (errno != ENOENT && errno != EPERM)
            return PlacedFromErrno();
        descriptorRefused.store(true, std::memory_order_relaxed);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.Handle());
    // The /proc entry is a symbolic link, and the flag makes linkat follow it to the open file.
    if (::linkat(AT_FDCWD, self.c_str(), handle_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return Placed::Done;
    return PlacedFromErrno();
}

bool Directory::Remove(const std::string& name) const
{
    // Without AT_REMOVEDIR this removes no directories, and a link goes without its target.
    return ::unlinkat(handle_, name.c_str(), 0) == 0;
}

bool Directory::Rename(const std::string& from, const std::string& to, bool replace) const
{
    return MoveTo(from, *this, to, replace) == Placed::Done;
}

Placed Directory::MoveTo(const std::string& from, const Directory& into, const std::string& to, bool replace) const
{
    const bool moved = replace ? ::renameat(handle_, from.c_str(), into.handle_, to.c_str()) == 0
                               : RenameNoReplace(handle_, from.c_str(), into.handle_, to.c_str());
    return moved ? Placed::Done : PlacedFromErrno();
}

// Creating or removing children changes the folder's modification time again, so this belongs
// after that work.
bool Directory::SetDosDateTime(uint32_t dosDateTime) const
{
    return SetTimes(handle_, dosDateTime);
}

bool Directory::SetAttributes(uint32_t attributes) const
{
    const uint32_t stored = StoredAttributeBits(attributes, true);
    // With no bits to keep, the attribute is removed so that an earlier value does not linger;
    // ENODATA means there was none, which counts as success.
    if (stored != 0)
        return ::fsetxattr(handle_, kAttributeXattr, &stored, sizeof stored, 0) == 0;
    return ::fremovexattr(handle_, kAttributeXattr) == 0 || errno == ENODATA;
}

EntryKind KindOf(const std::string& path)
{
    struct stat info {};
    // ENOTDIR arises when an earlier part of the path is no directory, so nothing can exist under
    // that name.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    return KindFromMode(info.st_mode);
}

std::optional<FileId> IdOf(const std::string& path)
{
    struct stat info {};
    // For a link this gives the id of the link itself, not of its target.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

} // namespace norva::platform
