#pragma once

#include <string>

#ifdef _WIN32
#include <cstdint>
#include <cstring>
#include <vector>
#include <windows.h>
#include <winioctl.h>

#include "tests/support/WideText.h"
#else
#include <filesystem>
#endif

namespace norva::test {

// A folder at link that leads to the folder target, as a user or an attacker
// makes one: a symbolic link on POSIX; on Windows a junction, made as the
// shell's "mklink /J" makes it, which needs no privilege. False where the
// system refuses (Wine makes no junctions).
inline bool MakeDirectoryLink(const std::string& link, const std::string& target)
{
#ifdef _WIN32
    if (!::CreateDirectoryW(Utf16(link).c_str(), nullptr))
        return false;
    const HANDLE handle = ::CreateFileW(Utf16(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring substitute = L"\\??\\" + Utf16(target);
    const std::wstring print = Utf16(target);
    // REPARSE_DATA_BUFFER's mount-point form, written out by hand.
    std::vector<unsigned char> buffer(8 + 8 + (substitute.size() + print.size() + 2) * 2, 0);
    const auto put16 = [&](size_t at, size_t value) {
        buffer[at] = static_cast<unsigned char>(value & 0xFF);
        buffer[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    const uint32_t tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    put16(4, buffer.size() - 8);
    put16(8, 0);
    put16(10, substitute.size() * 2);
    put16(12, (substitute.size() + 1) * 2);
    put16(14, print.size() * 2);
    std::memcpy(buffer.data() + 16, substitute.data(), substitute.size() * 2);
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * 2, print.data(), print.size() * 2);
    DWORD returned = 0;
    const bool made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                        static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    ::CloseHandle(handle);
    return made;
#else
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    return !error;
#endif
}

} // namespace norva::test
