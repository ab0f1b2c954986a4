#include "platform/File.h"

#include "platform/FileSystem.h"
#include "platform/win32/FileTimes.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Paths.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace norva::platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Written files: others may read, and the file may be renamed or removed
// while it is open, which taking its name and a rollback need.
constexpr DWORD kShareWritten = FILE_SHARE_READ | FILE_SHARE_DELETE;
// One call moves at most this much, whatever a DWORD could count.
constexpr size_t kMaxTransfer = size_t{1} << 30;

HANDLE Native(NativeHandle handle)
{
    return static_cast<HANDLE>(handle);
}

OVERLAPPED At(int64_t position)
{
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(position) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(position) >> 32);
    return at;
}

bool SetTimes(HANDLE handle, uint32_t dosDateTime)
{
    const std::optional<FILETIME> time = win32::FileTimeFromDosDateTime(dosDateTime);
    return time && ::SetFileTime(handle, nullptr, &*time, &*time);
}

// Attributes as a new file gets them; read-only goes on at once, the
// creating handle can still write.
DWORD CreationAttributes(uint32_t attributes)
{
    const DWORD bits = attributes & (faReadOnly | faHidden | faSystem | faArchive);
    return bits == 0 ? FILE_ATTRIBUTE_NORMAL : bits;
}

bool SetDeletePending(HANDLE handle, bool pending)
{
    FILE_DISPOSITION_INFO disposition {static_cast<BOOLEAN>(pending ? TRUE : FALSE)};
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

bool SetBasicAttributes(HANDLE handle, DWORD attributes)
{
    FILE_BASIC_INFO basic {};
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        return false;
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
}

Placed PlacedFromError(DWORD error)
{
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return Placed::NameTaken;
    case ERROR_NOT_SAME_DEVICE: return Placed::OtherFileSystem;
    default: return Placed::Failed;
    }
}

// Renames the open file, never over a name that is taken.
bool RenameHandle(HANDLE handle, const std::wstring& target)
{
    const size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.data(), target.size() * sizeof(wchar_t));
    return ::SetFileInformationByHandle(handle, FileRenameInfo, rename, static_cast<DWORD>(bytes));
}

EntryKind KindFromAttributes(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Directory;
    return EntryKind::File;
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Access a folder is opened with: listing and its own times and attributes;
// read-only media refuse the latter, and the folder is then opened to look.
HANDLE OpenFolder(const std::wstring& path, DWORD flags)
{
    constexpr DWORD kLook = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    // No FILE_SHARE_DELETE: while it is open nobody renames or removes the
    // folder, so the path that names its children stays the one it was.
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE handle = ::CreateFileW(path.c_str(), kLook | FILE_WRITE_ATTRIBUTES, kShare, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        handle = ::CreateFileW(path.c_str(), kLook, kShare, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags,
                               nullptr);
    return handle;
}

// Clears a read-only attribute for one call that Windows refuses on a
// read-only file, and puts it back when the call still fails.
template <typename Call>
bool EvenIfReadOnly(const std::wstring& path, Call call)
{
    if (call())
        return true;
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & FILE_ATTRIBUTE_READONLY) == 0
        || !::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        ::SetLastError(error);
        return false;
    }
    if (call())
        return true;
    const DWORD again = ::GetLastError();
    ::SetFileAttributesW(path.c_str(), attributes);
    ::SetLastError(again);
    return false;
}

} // namespace

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), position_(std::exchange(other.position_, 0)),
      readOnlyWhenNamed_(std::exchange(other.readOnlyWhenNamed_, false))
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        position_ = std::exchange(other.position_, 0);
        readOnlyWhenNamed_ = std::exchange(other.readOnlyWhenNamed_, false);
    }
    return *this;
}

File::~File() { Close(); }

File File::Open(const std::string& path, OpenMode mode, OpenFailure* failure)
{
    if (failure)
        *failure = OpenFailure::None;
    DWORD access = GENERIC_READ;
    DWORD share = kShareAll;
    DWORD disposition = OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    switch (mode) {
    case OpenMode::Read:
    case OpenMode::ReadStream: break;
    // No sharing at all: a second program that opens the pack is turned away.
    case OpenMode::ReadExclusive: share = 0; break;
    case OpenMode::ReadWrite: access |= GENERIC_WRITE; break;
    case OpenMode::CreateTruncate:
        access |= GENERIC_WRITE;
        // Emptied below instead of CREATE_ALWAYS, which refuses a hidden or
        // system file and would drop the attributes of the one it empties.
        disposition = OPEN_ALWAYS;
        break;
    case OpenMode::CreateNew:
        access |= GENERIC_WRITE;
        disposition = CREATE_NEW;
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
        break;
    }
    const std::wstring name = win32::SystemPath(path);
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it is never taken for a file.
    File file(name.empty() ? kNoHandle
                           : win32::FromSystem(::CreateFileW(name.c_str(), access, share, nullptr, disposition, flags,
                                                             nullptr)));
    // Without any sharing, every other opener of the file is told apart by
    // the sharing violation, which a missing or unreadable file never gives.
    const bool held = !file.IsOpen() && mode == OpenMode::ReadExclusive && ::GetLastError() == ERROR_SHARING_VIOLATION;
    if (file.IsOpen() && mode == OpenMode::CreateTruncate && !file.Truncate())
        file.Close();
    if (!file.IsOpen() && failure)
        *failure = held ? OpenFailure::HeldByAnother : OpenFailure::Unavailable;
    return file;
}

int64_t File::Read(void* buffer, size_t count)
{
    const int64_t n = ReadAt(buffer, count, position_);
    if (n > 0)
        position_ += n;
    return n;
}

int64_t File::ReadAt(void* buffer, size_t count, int64_t position) const
{
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const DWORD wanted = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        OVERLAPPED at = At(position + static_cast<int64_t>(done));
        DWORD got = 0;
        if (!::ReadFile(Native(handle_), out + done, wanted, &got, &at)) {
            const DWORD error = ::GetLastError();
            // The end of a file, or of a pipe whose writer has gone.
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
                break;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<int64_t>(done);
}

int64_t File::Write(const void* buffer, size_t count)
{
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const DWORD wanted = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
        OVERLAPPED at = At(position_);
        DWORD put = 0;
        if (!::WriteFile(Native(handle_), in + done, wanted, &put, &at) || put == 0)
            break;
        done += put;
        position_ += put;
    }
    return static_cast<int64_t>(done);
}

bool File::Seek(int64_t position)
{
    if (position < 0 || !IsOpen())
        return false;
    position_ = position;
    return true;
}

int64_t File::Position() const
{
    return IsOpen() ? position_ : -1;
}

int64_t File::Size() const
{
    LARGE_INTEGER size {};
    return ::GetFileSizeEx(Native(handle_), &size) ? size.QuadPart : -1;
}

bool File::IsRegular() const
{
    BY_HANDLE_FILE_INFORMATION info {};
    return ::GetFileType(Native(handle_)) == FILE_TYPE_DISK && ::GetFileInformationByHandle(Native(handle_), &info)
        && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<FileId> File::Id() const
{
    return win32::IdOfHandle(Native(handle_));
}

bool File::Truncate()
{
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = position_;
    return ::SetFileInformationByHandle(Native(handle_), FileEndOfFileInfo, &end, sizeof end);
}

bool File::CopyMetadataTo(File& target) const
{
    FILE_BASIC_INFO basic {};
    if (!::GetFileInformationByHandleEx(Native(handle_), FileBasicInfo, &basic, sizeof basic))
        return false;
    return ::SetFileInformationByHandle(Native(target.handle_), FileBasicInfo, &basic, sizeof basic);
}

bool File::SetDosDateTime(uint32_t dosDateTime)
{
    return SetTimes(Native(handle_), dosDateTime);
}

bool File::MarkExecutable()
{
    // Windows runs a program by its name's extension; there is no bit to set.
    return IsOpen();
}

bool IsRunnableImage(const uint8_t* head, size_t size)
{
    return size >= 2 && head[0] == 'M' && head[1] == 'Z';
}

void File::Close()
{
    if (handle_ != kNoHandle) {
        ::CloseHandle(Native(handle_));
        handle_ = kNoHandle;
    }
    position_ = 0;
    readOnlyWhenNamed_ = false;
}

Directory::Directory(Directory&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_))
{
    other.path_.clear();
}

Directory& Directory::operator=(Directory&& other) noexcept
{
    if (this != &other) {
        if (handle_ != kNoHandle)
            ::CloseHandle(Native(handle_));
        handle_ = std::exchange(other.handle_, kNoHandle);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

Directory::~Directory()
{
    if (handle_ != kNoHandle)
        ::CloseHandle(Native(handle_));
}

Directory Directory::Open(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    if (name.empty())
        return Directory();
    win32::ScopedHandle handle(OpenFolder(name, 0));
    BY_HANDLE_FILE_INFORMATION info {};
    if (!handle.IsOpen() || !::GetFileInformationByHandle(handle.Get(), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return Directory();
    // Links in the path were the caller's choice; from here on the folder is
    // named by where they led.
    std::wstring final = win32::FinalPathOf(handle.Get());
    return Directory(handle.Release(), final.empty() ? name : std::move(final));
}

Directory Directory::OpenChild(const std::string& name, EntryKind& kind) const
{
    const std::wstring child = win32::ChildPath(path_, name);
    if (child.empty()) {
        kind = EntryKind::Other;
        return Directory();
    }
    win32::ScopedHandle handle(OpenFolder(child, FILE_FLAG_OPEN_REPARSE_POINT));
    if (!handle.IsOpen()) {
        kind = IsMissing(::GetLastError()) ? EntryKind::Missing : KindOf(name);
        // A name that turned into a directory in between still was no link.
        if (kind == EntryKind::Directory)
            kind = EntryKind::Other;
        return Directory();
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(handle.Get(), &info)) {
        kind = EntryKind::Other;
        return Directory();
    }
    kind = KindFromAttributes(info.dwFileAttributes);
    if (kind != EntryKind::Directory)
        return Directory();
    return Directory(handle.Release(), child);
}

bool Directory::CreateChild(const std::string& name) const
{
    const std::wstring child = win32::ChildPath(path_, name);
    return !child.empty() && ::CreateDirectoryW(child.c_str(), nullptr);
}

std::optional<std::vector<Directory::Entry>> Directory::List() const
{
    const auto found = win32::ListFolder(path_);
    if (!found)
        return std::nullopt;
    std::vector<Entry> entries;
    for (const win32::FoundEntry& entry : *found)
        entries.push_back({win32::Narrow(entry.name), KindFromAttributes(entry.attributes)});
    return entries;
}

EntryKind Directory::KindOf(const std::string& name) const
{
    const std::wstring child = win32::ChildPath(path_, name);
    if (child.empty())
        return EntryKind::Other;
    const DWORD attributes = ::GetFileAttributesW(child.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsMissing(::GetLastError()) ? EntryKind::Missing : EntryKind::Other;
    return KindFromAttributes(attributes);
}

std::optional<FileId> Directory::IdOf(const std::string& name) const
{
    return win32::IdOfName(win32::ChildPath(path_, name));
}

File Directory::CreateFile(const std::string& name, uint32_t attributes) const
{
    const std::wstring child = win32::ChildPath(path_, name);
    if (child.empty())
        return File();
    // Never through a link of that name, dangling or not: it counts as taken.
    return File(win32::FromSystem(::CreateFileW(child.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareWritten,
                                                nullptr, CREATE_NEW,
                                                CreationAttributes(attributes) | FILE_FLAG_OPEN_REPARSE_POINT,
                                                nullptr)));
}

File Directory::CreateUnnamedFile(uint32_t attributes) const
{
    // A read-only file may not be marked for deletion: it becomes read-only
    // when it takes its name.
    const uint32_t atCreation = attributes & ~faReadOnly;
    thread_local std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "~%016llx.~~~", static_cast<unsigned long long>(random()));
        File file = CreateFile(name, atCreation);
        if (!file.IsOpen()) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return File();
        }
        // Marked at once, so that no end of the process leaves the name behind.
        if (!SetDeletePending(Native(file.handle_), true)) {
            file.Close();
            Remove(name);
            return File();
        }
        file.readOnlyWhenNamed_ = (attributes & faReadOnly) != 0;
        return file;
    }
    return File();
}

Placed Directory::Link(const File& unnamed, const std::string& name) const
{
    const std::wstring target = win32::ChildPath(path_, name);
    if (target.empty() || !unnamed.IsOpen())
        return Placed::Failed;
    HANDLE handle = Native(unnamed.handle_);
    if (!SetDeletePending(handle, false))
        return Placed::Failed;
    if (!RenameHandle(handle, target)) {
        const DWORD error = ::GetLastError();
        SetDeletePending(handle, true);
        return PlacedFromError(error);
    }
    if (unnamed.readOnlyWhenNamed_) {
        FILE_BASIC_INFO basic {};
        if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
            SetBasicAttributes(handle, (basic.FileAttributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_READONLY);
    }
    return Placed::Done;
}

bool Directory::Remove(const std::string& name) const
{
    const std::wstring child = win32::ChildPath(path_, name);
    if (child.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(child.c_str());
    // A link to a folder is removed as a folder, which takes the link only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return ::RemoveDirectoryW(child.c_str());
    return EvenIfReadOnly(child, [&] { return ::DeleteFileW(child.c_str()) != 0; });
}

bool Directory::Rename(const std::string& from, const std::string& to, bool replace) const
{
    return MoveTo(from, *this, to, replace) == Placed::Done;
}

Placed Directory::MoveTo(const std::string& from, const Directory& into, const std::string& to, bool replace) const
{
    const std::wstring source = win32::ChildPath(path_, from);
    const std::wstring target = win32::ChildPath(into.path_, to);
    if (source.empty() || target.empty())
        return Placed::Failed;
    // A name is taken by the file itself too, in any letter case, since the
    // file system ignores it; a rename to the same name is refused as POSIX
    // refuses it.
    if (!replace && ::CompareStringOrdinal(source.c_str(), -1, target.c_str(), -1, TRUE) == CSTR_EQUAL) {
        ::SetLastError(ERROR_ALREADY_EXISTS);
        return Placed::NameTaken;
    }
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
    const auto move = [&] { return ::MoveFileExW(source.c_str(), target.c_str(), flags) != 0; };
    const bool moved = replace ? EvenIfReadOnly(target, move) : move();
    return moved ? Placed::Done : PlacedFromError(::GetLastError());
}

bool Directory::SetDosDateTime(uint32_t dosDateTime) const
{
    return SetTimes(Native(handle_), dosDateTime);
}

bool Directory::SetAttributes(uint32_t attributes) const
{
    // A read-only folder still takes new files on Windows, so the bit is kept as it is.
    const DWORD bits = attributes & (faReadOnly | faHidden | faSystem | faArchive);
    return ::SetFileAttributesW(path_.c_str(), bits == 0 ? FILE_ATTRIBUTE_NORMAL : bits);
}

EntryKind KindOf(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return name.empty() || IsMissing(::GetLastError()) ? EntryKind::Missing : EntryKind::Other;
    return KindFromAttributes(attributes);
}

std::optional<FileId> IdOf(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    return name.empty() ? std::nullopt : win32::IdOfName(name);
}

} // namespace norva::platform
