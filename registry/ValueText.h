#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace norva {

// A value converted from its text by its kind: the text itself, an integer,
// a Boolean, or a date-time or number as a floating-point value. A date-time
// counts days from 30 December 1899, with the time of day as the fraction.
using RegistryValue = std::variant<std::monostate, std::string, int32_t, bool, double>;

// Converts a value text by its kind; kinds above 5 give nothing. Raises
// norva::Exception when the text is not of its kind.
RegistryValue ConvertValueText(std::string_view text, uint8_t kind);

} // namespace norva
