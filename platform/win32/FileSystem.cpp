/*
 * Implements the portable file system calls on Win32. Paths come in as UTF-8 and go through
 * win32::SystemPath before the system sees them; an empty result counts as failure. Queries by
 * name describe a link itself, while those that open a handle through OpenForAttributes describe
 * what the link leads to. Failures come back as false or an empty optional, except in the path
 * functions at the end, which fall back to a path derived from their argument.
 */
#include "platform/FileSystem.h"

#include "platform/Volumes.h"
#include "platform/win32/FileTimes.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Paths.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <string_view>

namespace norva::platform {

namespace {

// Does not follow links, so PathExists is true for a link whose target is gone. A path that cannot
// be converted looks the same as a missing one.
DWORD AttributesOf(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    return name.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(name.c_str());
}

// Opens a file or folder for its times and attributes, following links.
HANDLE OpenForAttributes(const std::wstring& name, DWORD access)
{
    // Backup semantics are what lets CreateFileW open a folder. Sharing everything keeps this
    // short look from failing other programs' opens, renames or deletes. The caller owns the
    // handle and must test it, as failure gives INVALID_HANDLE_VALUE.
    return ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

std::string ToNativePath(std::string_view name)
{
    std::string path(name);
    for (char& c : path) {
        if (c == '/')
            c = kPathSeparator;
    }
    return path;
}

bool NameFits(std::string_view name)
{
    // NTFS and FAT hold 255 UTF-16 units in a name, whatever UTF-8 makes of
    // them, and none of the characters that separate or match names.
    const std::wstring wide = win32::Widen(name);
    // The limit is counted after widening: 200 letters of two UTF-8 bytes each are 400 bytes but
    // 200 units, and fit.
    if (wide.empty() || wide.size() > 255
        || std::any_of(wide.begin(), wide.end(),
                       [](wchar_t c) { return c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos; }))
        return false;
    // A trailing dot or blank, which every call without the long form cuts
    // off, and the names of devices, which such calls open instead of a
    // file, make files that Windows programs can neither open nor remove.
    if (wide.back() == L'.' || wide.back() == L' ')
        return false;
    // A device name counts whatever extension follows, so only the part before the first dot is
    // compared: "nul.tar.gz" gives "NUL", and "con .txt" gives "CON" once the blank is cut.
    std::wstring stem = wide.substr(0, wide.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (wchar_t& c : stem)
        c = static_cast<wchar_t>(std::towupper(c));
    static constexpr std::wstring_view kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    // "COM1" is refused, while "COM10" has five characters and "COMX" no digit, so both pass.
    const bool numbered = stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT"))
        && stem[3] >= L'0' && stem[3] <= L'9';
    return !numbered && std::find(std::begin(kDevices), std::end(kDevices), stem) == std::end(kDevices);
}

bool PathExists(const std::string& path)
{
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool DirectoryExists(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateDirectory(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    return !name.empty() && ::CreateDirectoryW(name.c_str(), nullptr);
}

bool RemoveFile(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    return !name.empty() && ::DeleteFileW(name.c_str());
}

bool RemoveDirectory(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    return !name.empty() && ::RemoveDirectoryW(name.c_str());
}

// With no flags, the move fails if the target exists, and a file is not copied to another volume.
bool MovePath(const std::string& from, const std::string& to)
{
    const std::wstring source = win32::SystemPath(from);
    const std::wstring target = win32::SystemPath(to);
    return !source.empty() && !target.empty() && ::MoveFileExW(source.c_str(), target.c_str(), 0);
}

std::optional<uint32_t> GetAttributes(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return win32::PackAttributes(attributes);
}

bool SetAttributes(const std::string& path, uint32_t attributes)
{
    const std::wstring name = win32::SystemPath(path);
    const DWORD bits = attributes & (faReadOnly | faHidden | faSystem | faArchive);
    // Clearing every bit needs FILE_ATTRIBUTE_NORMAL, which is valid only on its own.
    return !name.empty() && ::SetFileAttributesW(name.c_str(), bits == 0 ? FILE_ATTRIBUTE_NORMAL : bits);
}

bool SetDosDateTime(const std::string& path, uint32_t dosDateTime)
{
    const std::optional<FILETIME> time = win32::FileTimeFromDosDateTime(dosDateTime);
    const std::wstring name = win32::SystemPath(path);
    if (!time || name.empty())
        return false;
    const win32::ScopedHandle handle(OpenForAttributes(name, FILE_WRITE_ATTRIBUTES));
    // Sets the last access and last write times; the null leaves the creation time alone.
    return handle.IsOpen() && ::SetFileTime(handle.Get(), nullptr, &*time, &*time);
}

std::optional<uint32_t> GetDosDateTime(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (name.empty() || !::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // Read by name, so for a link this is the link's own time, where GetModificationTime gives its
    // target's.
    return win32::DosDateTimeFromFileTime(data.ftLastWriteTime);
}

std::optional<std::int64_t> GetModificationTime(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    const win32::ScopedHandle handle(name.empty() ? INVALID_HANDLE_VALUE : OpenForAttributes(name, FILE_READ_ATTRIBUTES));
    FILETIME written {};
    if (!handle.IsOpen() || !::GetFileTime(handle.Get(), nullptr, nullptr, &written))
        return std::nullopt;
    return win32::UnixTimeFromFileTime(written);
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data {};
    // The attributes of the name itself: a reparse point is no plain file.
    if (name.empty() || !::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    // File times count 100 ns from 1601.
    constexpr int64_t kUnixEpoch = 116444736000000000;
    // The two halves are joined before the subtraction; a time one tick after the epoch then
    // becomes 100 ns. Times before 1970 come out negative, hence the signed type.
    const int64_t ticks = static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32)
                                               | data.ftLastWriteTime.dwLowDateTime);
    // The archive bit is left out, so setting or clearing it does not change the stamp.
    return FileStamp{(uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, (ticks - kUnixEpoch) * 100,
                     data.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)};
}

// Asks through a handle because the directory data of a link would give the link's size, not its
// target's.
std::optional<uint64_t> FileSize(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    const win32::ScopedHandle handle(name.empty() ? INVALID_HANDLE_VALUE : OpenForAttributes(name, FILE_READ_ATTRIBUTES));
    LARGE_INTEGER size {};
    if (!handle.IsOpen() || !::GetFileSizeEx(handle.Get(), &size) || size.QuadPart < 0)
        return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path)
{
    const auto found = win32::ListFolder(win32::SystemPath(path));
    if (!found)
        return std::nullopt;
    std::vector<DirectoryEntry> entries;
    for (const win32::FoundEntry& entry : *found)
        entries.push_back({win32::Narrow(entry.name), win32::PackAttributes(entry.attributes)});
    return entries;
}

std::optional<uint64_t> FreeBytes(const std::string& path)
{
    // The path may not exist yet, as with a folder still to be made, but the system call needs one
    // that does.
    const std::string existing = NearestExistingPath(path);
    const std::wstring name = win32::SystemPath(existing);
    ULARGE_INTEGER available {};
    if (name.empty() || !::GetDiskFreeSpaceExW(name.c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    // What the calling user may still write, which a quota can make less than the volume's free
    // space.
    return available.QuadPart;
}

bool IsAbsolutePath(const std::string& path)
{
    return RootLength(path) != 0;
}

// Length of the part that names a drive or share, separator included, or 0 for a path that depends
// on the current drive or folder: "C:\x" gives 3, "C:x" and "\x" give 0.
size_t RootLength(std::string_view path)
{
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))
        && path[1] == ':' && separator(path[2]))
        return 3;
    if (path.size() <= 2 || !separator(path[0]) || !separator(path[1]) || separator(path[2]))
        return 0;
    // "\\server\share\": past the server's name and the share's.
    size_t end = 2;
    // In "\\srv\data\x" the first pass ends at 6 and the second at 11, just before "x". A path
    // that stops early, such as "\\srv", counts as root in full.
    for (int name = 0; name < 2 && end < path.size(); ++name) {
        while (end < path.size() && !separator(path[end]))
            ++end;
        if (end < path.size())
            ++end;
    }
    return end;
}

std::string FullPath(const std::string& path)
{
    if (path.empty())
        return win32::UserPath(win32::SystemPath("."));
    std::string full = win32::UserPath(win32::SystemPath(path));
    // A root keeps its separator ("C:\"), as "C:" alone names the drive's current folder.
    if (full.size() > 3 && full.back() == kPathSeparator)
        full.pop_back();
    return full;
}

std::string CanonicalPath(const std::string& path)
{
    // The part that exists is named as the system names it once every link
    // on the way is followed, in the letter case the file system keeps; the
    // rest is kept as it stands.
    std::string existing = FullPath(path);
    std::string rest;
    // Moves one name at a time from the end of existing to the front of rest. If only "C:\Data"
    // exists, "C:\Data\new\a.txt" leaves rest as "\new\a.txt".
    while (!PathExists(existing)) {
        const size_t separator = existing.find_last_of(kPathSeparator);
        // Nothing is left to cut, as when the drive itself is missing, so the plain full path has
        // to do.
        if (separator == std::string::npos || separator + 1 >= existing.size())
            return FullPath(path);
        rest = existing.substr(separator) + rest;
        existing = existing.substr(0, separator);
        // Without its separator "C:" would mean the drive's current folder, and the rest would be
        // hung below the wrong one.
        if (existing.size() == 2 && existing[1] == ':')
            existing += kPathSeparator;
    }
    const win32::ScopedHandle handle(OpenForAttributes(win32::SystemPath(existing), FILE_READ_ATTRIBUTES));
    const std::wstring final = handle.IsOpen() ? win32::FinalPathOf(handle.Get()) : std::wstring();
    if (final.empty())
        return FullPath(path);
    std::string canonical = win32::UserPath(final);
    // rest starts with a separator, so "C:\" must lose its own or the join would double it.
    if (!rest.empty() && canonical.back() == kPathSeparator)
        canonical.pop_back();
    return canonical + rest;
}

// A path whose last name is no reparse point comes back unchanged, even if a folder on the way is
// a link; CanonicalPath resolves those too.
std::string LinkTarget(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    // Where the system itself arrives through the link; a dangling one stays as it is.
    const win32::ScopedHandle handle(OpenForAttributes(name, FILE_READ_ATTRIBUTES));
    const std::wstring final = handle.IsOpen() ? win32::FinalPathOf(handle.Get()) : std::wstring();
    return final.empty() ? path : win32::UserPath(final);
}

} // namespace norva::platform
