#pragma once

#include <string>
#include <string_view>

namespace norva {

// Texts live as UTF-8 in memory and as Windows-1251 in the files whose formats
// say so (pack entry names, ini files, the setup log, registry files, the
// read-me). These two are the only place where the two meet.
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters that Windows-1251 cannot hold become '?'.
std::string Utf8ToCp1251(std::string_view text);

} // namespace norva
