#pragma once

#include <string>
#include <string_view>

namespace norva::pack {

// Entry names are compared and matched without regard to letter case,
// Cyrillic letters included (texts are UTF-8 in memory).
bool SameText(std::string_view a, std::string_view b);
// A form in which names that SameText calls equal are byte for byte equal.
std::string FoldCase(std::string_view text);
std::string LowerText(std::string_view text);
std::u32string ToCodePoints(std::string_view text);

} // namespace norva::pack
