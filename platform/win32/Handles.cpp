/*
 * Answers questions about files and folders straight from the system. IdOfName opens a name just
 * long enough to pass its handle to IdOfHandle, and ListFolder hands on raw attributes, which
 * PackAttributes can reduce as a separate step. System failures come back as an empty optional or
 * an empty string.
 */
#include "platform/win32/Handles.h"

#include "platform/FileSystem.h"

namespace norva::platform::win32 {

std::optional<FileId> IdOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined;
    // high 1 and low 2 give 0x100000002.
    return FileId{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::optional<FileId> IdOfName(const std::wstring& systemPath)
{
    if (systemPath.empty())
        return std::nullopt;
    // Backup semantics let the call open folders as well as files, and the reparse flag opens a
    // link itself instead of its target.
    const ScopedHandle handle(::CreateFileW(systemPath.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                            nullptr));
    return handle.IsOpen() ? IdOfHandle(handle.Get()) : std::nullopt;
}

std::wstring FinalPathOf(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        // On success the length leaves out the closing zero, so it is below the size; otherwise it
        // is the size needed, and the loop tries again.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

std::optional<std::vector<FoundEntry>> ListFolder(const std::wstring& folder)
{
    if (folder.empty())
        return std::nullopt;
    const std::wstring pattern = folder + (folder.back() == L'\\' ? L"*" : L"\\*");
    WIN32_FIND_DATAW found {};
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
    std::vector<FoundEntry> entries;
    // The root of an empty drive has no "." entry to find, so "file not found" means an empty
    // listing, not a failure.
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(entries) : std::nullopt;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({std::wstring(name), found.dwFileAttributes});
    } while (::FindNextFileW(search, &found));
    // Read before FindClose, which may overwrite the last error.
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(search);
    return complete ? std::optional(std::move(entries)) : std::nullopt;
}

uint32_t PackAttributes(DWORD systemAttributes)
{
    constexpr uint32_t kKept = faReadOnly | faHidden | faSystem | faDirectory | faArchive | faNormal;
    const uint32_t attributes = systemAttributes & kKept;
    return attributes == 0 ? faNormal : attributes;
}

} // namespace norva::platform::win32
