#pragma once

#include <cstdio>
#include <string>

// The formats are checked as the C library that does the formatting reads
// them: MinGW's own stdio (the build sets __USE_MINGW_ANSI_STDIO), which
// knows %zu and %lld as glibc does.
#ifdef __MINGW_PRINTF_FORMAT
#define NORVA_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define NORVA_PRINTF_FORMAT printf
#endif

namespace norva {

// printf-style formatting for the system's message texts, which carry
// "%s" and "%d" placeholders.
std::string Format(const char* format, ...) __attribute__((format(NORVA_PRINTF_FORMAT, 1, 2)));

} // namespace norva
