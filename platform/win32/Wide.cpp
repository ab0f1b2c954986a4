/*
 * Converts between UTF-8 and UTF-16 in two passes, one that measures and one that fills a string
 * of just that length. Empty input returns early, since the system calls fail on a length of 0.
 */
#include "platform/win32/Wide.h"

#include <windows.h>

namespace norva::platform::win32 {

std::wstring Widen(std::string_view text)
{
    if (text.empty())
        return {};
    // The explicit length keeps embedded nulls and adds no closing one to the count.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                          nullptr);
    return bytes;
}

} // namespace norva::platform::win32
