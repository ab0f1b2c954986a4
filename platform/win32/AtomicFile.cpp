#include "platform/AtomicFile.h"

#include "platform/File.h"
#include "platform/FileCommit.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Paths.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <cwctype>

#include <optional>
#include <random>

namespace norva::platform {

namespace {

bool WriteAll(HANDLE handle, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, DWORD{1} << 30));
        if (!::WriteFile(handle, bytes.data() + done, wanted, &put, nullptr) || put == 0)
            return false;
        done += put;
    }
    return true;
}

bool IsWritableFile(DWORD attributes)
{
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// A fresh file beside the path holding the bytes on the disk; its name, or
// nothing when it could not be made whole.
std::optional<std::wstring> WriteFreshFile(const std::wstring& path, std::string_view bytes)
{
    thread_local std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[16];
        std::swprintf(suffix, 16, L".~%06x", static_cast<unsigned>(random() & 0xFFFFFF));
        const std::wstring temporary = path + suffix;
        // DELETE, so that a file that could not be made whole can be marked to go.
        const win32::ScopedHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                                     nullptr));
        if (!file.IsOpen()) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return std::nullopt;
        }
        if (WriteAll(file.Get(), bytes) && ::FlushFileBuffers(file.Get()))
            return temporary;
        // Marked for deletion, the file goes when its handle closes.
        FILE_DISPOSITION_INFO disposition {TRUE};
        ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    const std::wstring name = win32::SystemPath(path);
    if (name.empty())
        return false;
    const DWORD existing = ::GetFileAttributesW(name.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && !IsWritableFile(existing))
        return false;
    const std::optional<std::wstring> temporary = WriteFreshFile(name, bytes);
    if (!temporary)
        return false;
    // ReplaceFileW keeps what the old file had beside its bytes (attributes,
    // security, its creation time); a new name takes a plain move.
    const bool replaced = existing != INVALID_FILE_ATTRIBUTES
        ? ::ReplaceFileW(name.c_str(), temporary->c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
        : ::MoveFileExW(temporary->c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH);
    if (replaced)
        return true;
    ::DeleteFileW(temporary->c_str());
    return false;
}

Created CreateFileContents(const std::string& path, std::string_view bytes)
{
    const std::wstring name = win32::SystemPath(path);
    if (name.empty())
        return Created::Failed;
    const std::optional<std::wstring> temporary = WriteFreshFile(name, bytes);
    if (!temporary)
        return Created::Failed;
    if (::MoveFileExW(temporary->c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH))
        return Created::Done;
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary->c_str());
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Created::NameTaken : Created::Failed;
}

bool AppendFileContents(const std::string& path, std::string_view bytes)
{
    const std::wstring name = win32::SystemPath(path);
    if (name.empty())
        return false;
    // Never through a link, which could lead anywhere.
    constexpr DWORD kAccess = FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES;
    const win32::ScopedHandle file(::CreateFileW(name.c_str(), kAccess, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info {};
    // A file with other names (a hard link) would show the bytes under all of them.
    if (!file.IsOpen() || ::GetFileType(file.Get()) != FILE_TYPE_DISK
        || !::GetFileInformationByHandle(file.Get(), &info) || !IsWritableFile(info.dwFileAttributes)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks != 1)
        return false;
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(file.Get(), &size) || !::SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN))
        return false;
    if (WriteAll(file.Get(), bytes))
        return true;
    // Whatever part of the bytes made it would be a broken last line.
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile = size;
    ::SetFileInformationByHandle(file.Get(), FileEndOfFileInfo, &end, sizeof end);
    return false;
}

bool ReplaceWithCopyOf(const std::string& path, const std::string& source)
{
    const File original = File::Open(source, OpenMode::Read);
    const std::wstring name = win32::SystemPath(path);
    if (name.empty() || !original.IsOpen() || !original.IsRegular())
        return false;
    const std::optional<std::wstring> temporary = WriteFreshFile(name, {});
    if (!temporary)
        return false;
    File copy = File::Open(win32::UserPath(*temporary), OpenMode::ReadWrite);
    bool copied = copy.IsOpen() && original.CopyTo(copy) && SyncFile(copy);
    copy.Close();
    // A link under the name is replaced itself, never written through.
    copied = copied && ::MoveFileExW(temporary->c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!copied)
        ::DeleteFileW(temporary->c_str());
    return copied;
}

std::vector<std::string> LeftoverFreshFiles(const std::string& path)
{
    std::vector<std::string> leftovers;
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return leftovers;
    const std::string folder = path.substr(0, slash);
    const std::wstring prefix = win32::Widen(path.substr(slash + 1) + ".~");
    constexpr size_t kLetters = 6;
    const auto found = win32::ListFolder(win32::SystemPath(folder.size() == 2 ? folder + "\\" : folder));
    if (!found)
        return leftovers;
    for (const win32::FoundEntry& entry : *found) {
        // The system matches names without regard to letter case.
        if (entry.name.size() != prefix.size() + kLetters
            || ::CompareStringOrdinal(entry.name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                      static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL
            || !std::all_of(entry.name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.name.end(),
                            [](wchar_t c) { return c < 0x80 && std::iswalnum(c); })
            || (entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        leftovers.push_back(folder + "\\" + win32::Narrow(entry.name));
    }
    return leftovers;
}

bool ReplaceWithLinkCopy(const std::string& /*path*/, const std::string& /*link*/)
{
    // Symbolic links on Windows need a privilege that setups rarely hold,
    // and the kinds of reparse points are many: the copy is refused, so a
    // run that would write where such a link stands fails with its write
    // error before it changes anything there.
    return false;
}

} // namespace norva::platform
