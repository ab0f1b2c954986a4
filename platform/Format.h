#pragma once

#include <string>

namespace norva {

// printf-style formatting for the system's message texts, which carry
// "%s" and "%d" placeholders.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace norva
