#pragma once

#ifdef _WIN32
#include <string>
#include <vector>
#include <windows.h>

#include "tests/support/WideText.h"

namespace norva::test {

namespace pending {

constexpr const wchar_t* kKey = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const wchar_t* kValue = L"PendingFileRenameOperations";
// How the system writes a path it is to act on at the next start.
constexpr const wchar_t* kPrefix = L"\\??\\";

// The value's strings in pairs: what to act on, and its new name (empty: removed).
inline std::vector<std::wstring> Operations()
{
    DWORD size = 0;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_MULTI_SZ, nullptr, buffer.data(), &size)
        != ERROR_SUCCESS)
        return {};
    std::vector<std::wstring> strings;
    // Empty strings matter here (the removals' new names), so the list ends
    // at the value's size, not at the first empty one.
    const size_t end = size / sizeof(wchar_t);
    for (size_t at = 0; at + 1 < end;) {
        const size_t stop = buffer.find(L'\0', at);
        strings.push_back(buffer.substr(at, stop - at));
        at = stop + 1;
    }
    return strings;
}

inline bool Below(const std::wstring& path, const std::string& folder)
{
    const std::wstring prefix = kPrefix + Utf16(folder);
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

} // namespace pending

// The paths below the folder that the system is to remove at the next start,
// in the order it will.
inline std::vector<std::string> PendingRemovalsBelow(const std::string& folder)
{
    const std::vector<std::wstring> operations = pending::Operations();
    std::vector<std::string> paths;
    for (size_t i = 0; i + 1 < operations.size(); i += 2) {
        if (operations[i + 1].empty() && pending::Below(operations[i], folder))
            paths.push_back(Utf8(operations[i].substr(std::wstring(pending::kPrefix).size())));
    }
    return paths;
}

// Takes those back, so that the test's leftovers are no part of the
// machine's next start.
inline void ForgetPendingRemovalsBelow(const std::string& folder)
{
    const std::vector<std::wstring> operations = pending::Operations();
    std::wstring kept;
    for (size_t i = 0; i + 1 < operations.size(); i += 2) {
        if (!pending::Below(operations[i], folder))
            kept += operations[i] + L'\0' + operations[i + 1] + L'\0';
    }
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, pending::kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (kept.empty())
        ::RegDeleteValueW(key, pending::kValue);
    else
        ::RegSetValueExW(key, pending::kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>((kept + L'\0').c_str()),
                         static_cast<DWORD>((kept.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

} // namespace norva::test
#endif
