#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norva {

// Texts live as UTF-8 in memory and as Windows-1251 in the files whose formats
// say so (pack entry names, ini files, the setup log, registry files, the
// read-me). These two are the only place where the two meet.
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters that Windows-1251 cannot hold become '?'.
std::string Utf8ToCp1251(std::string_view text);

// Whether the bytes are UTF-8 throughout (plain ASCII is).
bool IsValidUtf8(std::string_view bytes);

// The first place where a UTF-8 text does not fit Windows-1251: a character
// that the code page lacks, or a byte that is no UTF-8.
struct TCp1251Misfit {
    size_t offset = 0;       // in bytes from the start of the text
    std::string character;   // the character as UTF-8; empty for a byte that is no UTF-8
    uint32_t codePoint = 0;  // the character's; the byte's value for no UTF-8
};
// Nothing when every character has a Windows-1251 form.
std::optional<TCp1251Misfit> FindCp1251Misfit(std::string_view text);

} // namespace norva
