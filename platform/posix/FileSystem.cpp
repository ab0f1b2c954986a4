/*
 * Carries DOS-style file attributes, times and paths over to POSIX calls. Read-only and directory
 * come from the file's mode, hidden also from a leading dot, and the remaining attribute bits are
 * kept in an extended attribute beside the file. Most queries go through Stat and so follow links,
 * while StampOf and ListDirectory look at the link itself. An empty path or a failed call gives
 * false or nullopt, except in the functions that only work on path text.
 */
#include "platform/FileSystem.h"

#include "platform/DosTime.h"
#include "platform/posix/RenameNoReplace.h"
#include "platform/posix/StoredAttributes.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace norva::platform {

namespace {

// These bits are worked out afresh from the file itself, so a stored copy is masked off and cannot
// contradict the mode.
constexpr uint32_t kModeBits = faReadOnly | faDirectory | faNormal;

bool Stat(const std::string& path, struct stat& info)
{
    return ::stat(path.c_str(), &info) == 0;
}

// A missing attribute, a file system without extended attributes and a value of another size all
// count as no stored bits.
uint32_t StoredAttributes(const std::string& path)
{
    uint32_t stored = 0;
    const ssize_t n = ::getxattr(path.c_str(), kAttributeXattr, &stored, sizeof stored);
    return n == static_cast<ssize_t>(sizeof stored) ? stored & ~kModeBits : 0;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The info decides between folder and file, so the caller chooses with stat or lstat whether a
// link is followed; the stored bits are read by path and follow it in either case.
uint32_t AttributesOf(const std::string& path, const struct stat& info)
{
    uint32_t attributes = StoredAttributes(path);
    if (S_ISDIR(info.st_mode))
        attributes |= faDirectory;
    else if ((info.st_mode & S_IWUSR) == 0)
        attributes |= faReadOnly;
    const std::string base = BaseName(path);
    // The names "." and ".." are folder references and not hidden entries.
    if (base.size() > 1 && base[0] == '.' && base != "..")
        attributes |= faHidden;
    // faNormal stands alone: it is given only when no other bit is set.
    return attributes == 0 ? faNormal : attributes;
}

} // namespace

std::string ToNativePath(std::string_view name)
{
    std::string path(name);
    for (char& c : path) {
        if (c == '\\')
            c = kPathSeparator;
    }
    return path;
}

// The limit counts bytes, not characters: 100 characters of three UTF-8 bytes each make 300 and do
// not fit in 255.
bool NameFits(std::string_view name)
{
    return name.size() <= NAME_MAX;
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && Stat(path, info);
}

bool DirectoryExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && Stat(path, info) && S_ISDIR(info.st_mode);
}

// True for whatever exists and is not a folder, devices and sockets included. A link whose target
// is gone counts as absent, as stat follows it.
bool FileExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && Stat(path, info) && !S_ISDIR(info.st_mode);
}

// Makes one level only and fails when the path already exists. The umask takes its bits away from
// 0777.
bool CreateDirectory(const std::string& path)
{
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

bool RemoveFile(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool RemoveDirectory(const std::string& path)
{
    return !path.empty() && ::rmdir(path.c_str()) == 0;
}

bool MovePath(const std::string& from, const std::string& to)
{
    return !from.empty() && !to.empty() && RenameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

std::optional<uint32_t> GetAttributes(const std::string& path)
{
    struct stat info {};
    if (path.empty() || !Stat(path, info))
        return std::nullopt;
    return AttributesOf(path, info);
}

// Splits the attributes between the two places that AttributesOf reads: the extended attribute for
// the stored bits, the mode for read-only.
bool SetAttributes(const std::string& path, uint32_t attributes)
{
    struct stat info {};
    if (path.empty() || !Stat(path, info))
        return false;
    const bool directory = S_ISDIR(info.st_mode);
    const uint32_t stored = StoredAttributeBits(attributes, directory);
    // With nothing to store the extended attribute is removed, so that bits from an earlier call
    // do not linger.
    if (stored != 0)
        ::setxattr(path.c_str(), kAttributeXattr, &stored, sizeof stored, 0);
    else
        ::removexattr(path.c_str(), kAttributeXattr);
    // A folder's write bits govern creating and deleting entries in it, so read-only leaves its
    // mode alone.
    if (directory)
        return true;
    // Read-only takes write permission from everyone, but clearing it gives it back to the owner
    // alone: 0664 becomes 0444 and then 0644.
    mode_t mode = info.st_mode & 07777;
    if (attributes & faReadOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return ::chmod(path.c_str(), mode) == 0;
}

bool SetDosDateTime(const std::string& path, uint32_t dosDateTime)
{
    const timespec when{UnixTimeFromDosDateTime(dosDateTime), 0};
    // The first entry is the access time and the second the modification time; both get the same
    // value.
    const timespec times[2] = {when, when};
    return !path.empty() && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::optional<uint32_t> GetDosDateTime(const std::string& path)
{
    struct stat info {};
    if (path.empty() || !Stat(path, info))
        return std::nullopt;
    return DosDateTimeFromUnixTime(info.st_mtime);
}

std::optional<std::int64_t> GetModificationTime(const std::string& path)
{
    struct stat info {};
    if (path.empty() || !Stat(path, info))
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtime);
}

// Only a regular file has a stamp. With lstat a link gives nullopt, even when it leads to a
// regular file.
std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds join into one number: 5 s and 7 ns give 5000000007, so two writes
    // within one second can still differ.
    return FileStamp{static_cast<uint64_t>(info.st_size),
                     static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     static_cast<uint32_t>(info.st_mode & 07777)};
}

std::optional<uint64_t> FileSize(const std::string& path)
{
    struct stat info {};
    if (path.empty() || !Stat(path, info) || info.st_size < 0)
        return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::vector<DirectoryEntry> entries;
    std::string prefix = path;
    if (!prefix.empty() && prefix.back() != kPathSeparator)
        prefix += kPathSeparator;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        const std::string full = prefix + name;
        // A link to a folder is listed without faDirectory because lstat does not follow it, so a
        // walk down the tree does not leave it through links. An entry that vanished since readdir
        // is still listed, as faNormal.
        const uint32_t attributes = ::lstat(full.c_str(), &info) == 0 ? AttributesOf(full, info) : faNormal;
        entries.push_back({name, attributes});
    }
    ::closedir(dir);
    return entries;
}

std::optional<uint64_t> FreeBytes(const std::string& path)
{
    struct statvfs info {};
    if (path.empty() || ::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 1000
    // blocks of 4096 bytes are 4096000 bytes.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

bool IsAbsolutePath(const std::string& path)
{
    return RootLength(path) != 0;
}

size_t RootLength(std::string_view path)
{
    return !path.empty() && path.front() == kPathSeparator ? 1 : 0;
}

// Works on the text alone, so the path need not exist and links stay unresolved: "/a/b/../c/"
// becomes "/a/c". When the working folder cannot be found the path comes back as given.
std::string FullPath(const std::string& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    std::string full = absolute.lexically_normal().string();
    if (full.size() > 1 && full.back() == kPathSeparator)
        full.pop_back();
    return full;
}

// Resolves links in the leading part that exists and only tidies the rest, so a file yet to be
// made has a canonical path too.
std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? FullPath(path) : canonical.string();
}

// Follows the last component of the path link by link and returns the first thing that is not a
// link, even if it does not exist. The bound ends a loop of links.
std::string LinkTarget(const std::string& path)
{
    // As many links as the system itself follows before it gives up.
    constexpr int kMaxLinks = 40;
    std::filesystem::path current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)) || error)
            return current.string();
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            return current.string();
        // A relative target counts from the folder of its link: "/usr/bin/a" pointing to
        // "../lib/b" leads to "/usr/bin/../lib/b".
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

} // namespace norva::platform
