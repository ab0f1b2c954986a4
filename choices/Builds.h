#pragma once

#include <string>

namespace norva {

// The build of the product installed in a common section, as its database
// map records it for the program key; empty when there is none or the map
// cannot be read. Nothing is created in the map.
std::string InstalledCommonBuild(const std::string& commonPath, const std::string& programKey);

// The version of a user section's main program; empty when there is none.
std::string InstalledUserBuild(const std::string& launchAfterRun, const std::string& userPath);

// How builds of a form compare (see CompareBuilds).
enum class TBuildForm {
    Dotted,   // three or more parts of decimal digits: "5.2.1048", "1.10.0"
    Decimal,  // a decimal number other than 0: "7.15", "7,2", "8"
    Text,     // anything else, an empty text and 0 included
};
TBuildForm BuildForm(const std::string& build);

// Positive when build a is later than build b, negative when earlier, 0 when
// equal. Blanks around a build are ignored and "," counts as ".".
// - Two dotted builds compare part by part as whole numbers, leading zeros
//   ignored and a missing part counting as 0: 1.10.0 is later than 1.9.0,
//   5.2.1048 equals 5.2.1048.0.
// - Otherwise two decimal numbers compare to two decimals (7.15 is earlier
//   than 7.2, 7.1 equals 7.10), and when either build is no such number the
//   two texts compare byte by byte (5.10 is earlier than 5.9.1).
int CompareBuilds(const std::string& a, const std::string& b);

} // namespace norva
