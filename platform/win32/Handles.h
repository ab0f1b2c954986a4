#pragma once

#include "platform/File.h"
#include "platform/win32/System.h"

#include <optional>
#include <string>
#include <vector>
#include <utility>

namespace norva::platform::win32 {

// The layer's handle value for a system handle: every failed open is kNoHandle.
inline NativeHandle FromSystem(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? kNoHandle : handle;
}

// A handle that a call holds while it works; closed when it goes.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(FromSystem(handle)) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle()
    {
        if (handle_ != kNoHandle)
            ::CloseHandle(handle_);
    }
    bool IsOpen() const { return handle_ != kNoHandle; }
    HANDLE Get() const { return handle_; }
    HANDLE Release() { return std::exchange(handle_, kNoHandle); }

private:
    HANDLE handle_;
};

// Which file the handle is: the volume's serial number and the file's index
// on it, the counterpart of device and inode.
std::optional<FileId> IdOfHandle(HANDLE handle);

// The file a name is, seen without following a link; opens it for its
// attributes only, which no other opener's sharing can refuse.
std::optional<FileId> IdOfName(const std::wstring& systemPath);

// The path the system reaches the open file or folder by, links followed,
// in its long form ("\\?\C:\..." or "\\?\UNC\..."); empty when it does not say.
std::wstring FinalPathOf(HANDLE handle);

// The entries of a folder (its system path) without "." and "..", with the
// system's attributes; nothing when it cannot be listed to its end.
struct FoundEntry {
    std::wstring name;
    DWORD attributes = 0;
};
std::optional<std::vector<FoundEntry>> ListFolder(const std::wstring& folder);

// The attributes that packs carry and the system keeps, from the system's
// full set (0 becomes faNormal).
uint32_t PackAttributes(DWORD systemAttributes);

} // namespace norva::platform::win32
