#include "platform/Text.h"

#include "platform/win32/Case.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <windows.h>

namespace norva::platform {

namespace {

constexpr UINT kCp1251 = 1251;
// The Russian locale by its LCID, as the registry's own order is defined; its
// name for the calls that take names.
constexpr LCID kRussian = 0x0419;

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::wstring From1251(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int length = ::MultiByteToWideChar(kCp1251, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
    if (length > 0)
        ::MultiByteToWideChar(kCp1251, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return wide;
}

std::string To1251(std::wstring_view text)
{
    if (text.empty())
        return {};
    // No best fit: a character that the code page lacks becomes "?", as it
    // does through ICU, instead of a look-alike ("ä" as "a").
    const char* substitute = "?";
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(kCp1251, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, substitute, nullptr);
    std::string bytes(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0)
        ::WideCharToMultiByte(kCp1251, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(), length, substitute,
                              nullptr);
    return bytes;
}

std::string MapCase(std::string_view text, DWORD flags)
{
    const std::wstring wide = win32::Widen(text);
    return wide.empty() ? std::string(text) : win32::Narrow(win32::MapCase(wide, flags));
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    const std::wstring wide = win32::Widen(text);
    return std::u16string(wide.begin(), wide.end());
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    return win32::Narrow(std::wstring(text.begin(), text.end()));
}

bool IsValidUtf8(std::string_view bytes)
{
    return bytes.empty()
        || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                 nullptr, 0) > 0;
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    // Both encodings keep ASCII as it is, and most names are ASCII.
    return IsAscii(bytes) ? std::string(bytes) : win32::Narrow(From1251(bytes));
}

std::string Utf8ToCp1251(std::string_view text)
{
    return IsAscii(text) ? std::string(text) : To1251(win32::Widen(text));
}

std::string FoldCase(std::string_view text)
{
    // Upper case, as the file system itself compares names.
    if (IsAscii(text)) {
        std::string folded(text);
        for (char& c : folded) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return folded;
    }
    return MapCase(text, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING);
}

std::string LowerCase(std::string_view text)
{
    return MapCase(text, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING);
}

int CompareRussian(std::u16string_view a, std::u16string_view b)
{
    const std::wstring left(a.begin(), a.end());
    const std::wstring right(b.begin(), b.end());
    // No flags: case-sensitive, linguistic order, hyphens and apostrophes
    // weighed as in word sort.
    const int result = ::CompareStringW(kRussian, 0, left.data(), static_cast<int>(left.size()), right.data(),
                                        static_cast<int>(right.size()));
    return result == CSTR_LESS_THAN ? -1 : result == CSTR_GREATER_THAN ? 1 : 0;
}

} // namespace norva::platform
