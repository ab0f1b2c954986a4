#pragma once

#include <string>
#include <string_view>

namespace norva::platform {

// The text services the core needs beyond bytes: conversions between UTF-8
// (every text in memory), UTF-16 and Windows-1251, letter case and the
// Russian order. On Windows they are the system's own (CompareString with
// the Russian locale, LCMapString, the code page 1251 conversions), elsewhere
// ICU's. Bytes that are no valid text become U+FFFD (or '?' in
// Windows-1251); only a system without the converters or the Russian
// collation at all makes them throw std::runtime_error. Any thread may call
// them.

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Whether the bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters that Windows-1251 cannot hold become '?'.
std::string Utf8ToCp1251(std::string_view text);

// A form in which two texts that differ only in letter case (Cyrillic and
// Latin alike) are byte for byte equal; which case it takes is the
// system's choice, so it is for comparing, never for showing.
std::string FoldCase(std::string_view text);
// The text in lower case, for matching against patterns.
std::string LowerCase(std::string_view text);

// The Russian linguistic order, case-sensitive (lower case before upper case
// of the same letter), Latin before Cyrillic: <0, 0 or >0. Every process
// that shares an ordered list must use the same order.
int CompareRussian(std::u16string_view a, std::u16string_view b);

} // namespace norva::platform
