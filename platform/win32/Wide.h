#pragma once

#include <string>
#include <string_view>

namespace norva::platform::win32 {

// UTF-8 in memory, UTF-16 at every call of the system. Invalid bytes become
// U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

} // namespace norva::platform::win32
