#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Windows file attribute bits, the form in which packs and callers speak of
// attributes. Read-only and directory come from the file system itself; the
// bits it cannot hold are kept beside the file where the file system allows.
inline constexpr uint32_t faReadOnly = 0x01;
inline constexpr uint32_t faHidden = 0x02;
inline constexpr uint32_t faSystem = 0x04;
inline constexpr uint32_t faVolumeId = 0x08;
inline constexpr uint32_t faDirectory = 0x10;
inline constexpr uint32_t faArchive = 0x20;
inline constexpr uint32_t faNormal = 0x80;

// Pack and configuration names separate with "\"; the file system with '/'
// on POSIX, with "\" (and '/' too) on Windows.
std::string ToNativePath(std::string_view name);
// Whether the file systems of this system can hold a file or folder of this
// name (one component of a path, UTF-8): at most 255 bytes on POSIX; on
// Windows at most 255 UTF-16 units, none of <>:"/\|?* or control
// characters, no dot or blank at its end and no device's name (CON, NUL,
// COM1 ..., also with an extension), which Windows programs could not open.
bool NameFits(std::string_view name);

bool PathExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// A file that is not a directory.
bool FileExists(const std::string& path);

// Creates one directory level; false when it exists already or cannot be made.
bool CreateDirectory(const std::string& path);
bool RemoveFile(const std::string& path);
bool RemoveDirectory(const std::string& path);
// Renames; fails when the target name is taken, as a move on Windows does.
bool MovePath(const std::string& from, const std::string& to);

std::optional<uint32_t> GetAttributes(const std::string& path);
bool SetAttributes(const std::string& path, uint32_t attributes);
bool SetDosDateTime(const std::string& path, uint32_t dosDateTime);
std::optional<uint32_t> GetDosDateTime(const std::string& path);
// The last modification, in seconds since 1970 (UTC); links are followed.
std::optional<std::int64_t> GetModificationTime(const std::string& path);

// What tells one state of a plain file from another without reading it: its
// size, modification time to the nanosecond and permission bits.
struct FileStamp {
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    uint32_t mode = 0;
    bool operator==(const FileStamp&) const = default;
};
// Nothing when the name holds no plain file (a link is not followed).
std::optional<FileStamp> StampOf(const std::string& path);

// The length of the file the path names, links followed; nothing when it
// cannot be told.
std::optional<uint64_t> FileSize(const std::string& path);

struct DirectoryEntry {
    std::string name;
    uint32_t attributes = 0;
};
// The entries of a directory without "." and ".."; nothing when it cannot be listed.
std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path);

// Free bytes for an unprivileged writer on the volume that holds the path.
std::optional<uint64_t> FreeBytes(const std::string& path);

// Whether the path names its place without the current directory: "/..." on
// POSIX; on Windows a drive letter with its separator ("C:\" or "C:/") or a
// UNC name ("\\server\share").
bool IsAbsolutePath(const std::string& path);
// The length of an absolute path's root, the part before its first own
// name: 1 for "/" on POSIX; on Windows 3 for a drive ("C:\") and, for a UNC
// name, the server and share with their separators ("\\server\share\", or
// the whole name when nothing follows the share); 0 for a path that is not
// absolute.
size_t RootLength(std::string_view path);

// An absolute, lexically normalised form of the path (links are not resolved).
std::string FullPath(const std::string& path);

// The identity of a file as a path: absolute, with "." and ".." and every
// symbolic link resolved as far as the path exists, letter case kept; the
// part that does not exist yet is kept as it stands. On Windows, whose file
// systems ignore letter case, the existing part is spelled as the file
// system keeps it.
std::string CanonicalPath(const std::string& path);

// The file that a symbolic link leads to, following links of the last
// component only (a relative target counts from the link's folder); the path
// itself when it is no link, also when the link's target is missing.
std::string LinkTarget(const std::string& path);

} // namespace norva::platform
