/*
 * Maps the letter case of a text in two system calls, one to measure the result and one to fill
 * it.
 */
#include "platform/win32/Case.h"

namespace norva::platform::win32 {

std::wstring MapCase(std::wstring_view text, DWORD flags)
{
    constexpr const wchar_t* kRussian = L"ru-RU";
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The length is passed explicitly, so no terminator is counted or written.
    const int length = ::LCMapStringEx(kRussian, flags, text.data(), size, nullptr, 0, nullptr, nullptr, 0);
    if (length <= 0)
        return std::wstring(text);
    std::wstring mapped(static_cast<size_t>(length), L'\0');
    ::LCMapStringEx(kRussian, flags, text.data(), size, mapped.data(), length, nullptr, nullptr, 0);
    return mapped;
}

} // namespace norva::platform::win32
