#pragma once

#include "platform/win32/System.h"

#include <string>
#include <string_view>

namespace norva::platform::win32 {

// The text with LCMapStringEx's case mapping of the Russian locale (flags
// LCMAP_UPPERCASE or LCMAP_LOWERCASE, with LCMAP_LINGUISTIC_CASING), which
// maps Cyrillic and Latin letters alike; the text itself when the system
// cannot map it. Any thread may call it.
std::wstring MapCase(std::wstring_view text, DWORD flags);

} // namespace norva::platform::win32
