/*
 * Converts between the program's narrow paths and the system's wide long form. SystemPath
 * completes a path before LongForm adds the prefix, because the system no longer resolves "." or
 * ".." behind it; UserPath takes the prefix off again. ChildPath expects a folder already in
 * system form.
 */
#include "platform/win32/Paths.h"

#include "platform/FileSystem.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <string_view>

namespace norva::platform::win32 {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

std::wstring FullPathOf(const std::wstring& path)
{
    DWORD size = MAX_PATH;
    for (;;) {
        std::wstring full(size, L'\0');
        const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
        if (length == 0)
            return path;
        // A full path of 300 characters first returns 301, counting its zero; the second round,
        // with room for 301, returns 300 and ends.
        if (length < size) {
            full.resize(length);
            return full;
        }
        size = length;
    }
}

} // namespace

std::wstring LongForm(const std::wstring& absolute)
{
    const std::wstring_view text = absolute;
    if (text.starts_with(kLongPrefix) || text.starts_with(kDevicePrefix))
        return absolute;
    // A network path trades its two leading backslashes for the prefix: "\\server\share" becomes
    // "\\?\UNC\server\share".
    if (text.starts_with(L"\\\\"))
        return std::wstring(kLongUncPrefix) + absolute.substr(2);
    return std::wstring(kLongPrefix) + absolute;
}

std::wstring SystemPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::wstring wide = Widen(path);
    if (std::wstring_view(wide).starts_with(kLongPrefix)) {
        // Already in the long form: nothing in it is normalised, as the
        // system itself would not either; only the separators are made one.
        for (wchar_t& c : wide)
            if (c == L'/')
                c = L'\\';
        return wide;
    }
    return LongForm(FullPathOf(wide));
}

std::string UserPath(const std::wstring& systemPath)
{
    const std::wstring_view text = systemPath;
    // Tested before the shorter prefix, which matches these paths too and would leave
    // "UNC\server\share".
    if (text.starts_with(kLongUncPrefix))
        return Narrow(L"\\\\" + systemPath.substr(kLongUncPrefix.size()));
    if (text.starts_with(kLongPrefix))
        return Narrow(text.substr(kLongPrefix.size()));
    return Narrow(text);
}

std::wstring ChildPath(const std::wstring& folder, const std::string& name)
{
    // A name that NameFits refuses yields an empty path, which callers must check for.
    if (folder.empty() || !NameFits(name))
        return {};
    std::wstring child = folder;
    if (child.back() != L'\\')
        child += L'\\';
    return child + Widen(name);
}

} // namespace norva::platform::win32
