#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace norva {

// A value converted from its text by its kind: the text itself, an integer,
// a Boolean, a date-time as a double (days from 30 December 1899, the time of
// day as the fraction), or a floating-point number in extended precision
// (long double: the 80-bit extended type on x86). The registry keeps every
// value as its text; only this conversion reads a number out of it.
using RegistryValue = std::variant<std::monostate, std::string, int32_t, bool, double, long double>;

// Converts a value text by its kind; kinds above 5 give nothing. Raises
// norva::Exception when the text is not of its kind.
RegistryValue ConvertValueText(std::string_view text, uint8_t kind);

} // namespace norva
