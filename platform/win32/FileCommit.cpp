#include "platform/FileCommit.h"

#include "platform/win32/Handles.h"
#include "platform/win32/Paths.h"
#include "platform/win32/System.h"

namespace norva::platform {

bool SyncFile(File& file)
{
    return file.IsOpen() && ::FlushFileBuffers(static_cast<HANDLE>(file.Handle()));
}

bool SyncFolderOf(const std::string& path)
{
    // NTFS logs every change of a folder's names; the renames of this layer
    // go with MOVEFILE_WRITE_THROUGH, so a name stands on the disk once the
    // call that made it returned. What is left to tell is whether the folder
    // is there.
    const size_t slash = path.find_last_of("\\/");
    const std::wstring folder = win32::SystemPath(slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1));
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
    const std::wstring source = win32::SystemPath(from);
    const std::wstring target = win32::SystemPath(to);
    if (source.empty() || target.empty())
        return false;
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // A rename never replaces a file that is open (a registry's writer holds
    // its lock on it); ReplaceFileW does, while every handle on it lets
    // others delete it, as this layer's own handles do.
    if (::GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    if (::ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    // Gone is the old file, not yet named is the new one: it takes the name.
    if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
        return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

bool ExchangePaths(const std::string& /*first*/, const std::string& /*second*/)
{
    // Windows swaps no two names in one step (ReplaceFileW takes files only
    // and leaves the replaced one under a third name), so callers take their
    // way for file systems that cannot.
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

bool LinkFile(const std::string& existing, const std::string& newName)
{
    const std::wstring source = win32::SystemPath(existing);
    const std::wstring target = win32::SystemPath(newName);
    return !source.empty() && !target.empty() && ::CreateHardLinkW(target.c_str(), source.c_str(), nullptr);
}

bool CopyOwnerAndMode(const File& from, File& to)
{
    // What Windows keeps of a file's mode is its attributes; the new file's
    // security comes from its folder, as the old file's did.
    FILE_BASIC_INFO basic {};
    if (!from.IsOpen() || !to.IsOpen()
        || !::GetFileInformationByHandleEx(static_cast<HANDLE>(from.Handle()), FileBasicInfo, &basic, sizeof basic))
        return false;
    FILE_BASIC_INFO fresh {};
    if (!::GetFileInformationByHandleEx(static_cast<HANDLE>(to.Handle()), FileBasicInfo, &fresh, sizeof fresh))
        return false;
    fresh.FileAttributes = basic.FileAttributes;
    return ::SetFileInformationByHandle(static_cast<HANDLE>(to.Handle()), FileBasicInfo, &fresh, sizeof fresh);
}

bool IsSameFile(const File& file, const std::string& path)
{
    if (!file.IsOpen())
        return false;
    const auto open = win32::IdOfHandle(static_cast<HANDLE>(file.Handle()));
    const std::wstring name = win32::SystemPath(path);
    // The name is followed, as a stat of the path would.
    const win32::ScopedHandle named(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return open && named.IsOpen() && win32::IdOfHandle(named.Get()) == open;
}

} // namespace norva::platform
