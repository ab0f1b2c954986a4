#pragma once

#include <string>

namespace norva {

// The build of the product installed in a common section, as its database
// map records it for the program key; empty when there is none or the map
// cannot be read. Nothing is created in the map.
std::string InstalledCommonBuild(const std::string& commonPath, const std::string& programKey);

// The version of a user section's main program; empty when there is none.
std::string InstalledUserBuild(const std::string& launchAfterRun, const std::string& userPath);

// Positive when build a is later than build b, negative when earlier, 0 when
// equal. Builds are decimal numbers ("7.15", "7,2") compared to two decimals;
// a build that is not such a number is compared as text, byte by byte.
int CompareBuilds(const std::string& a, const std::string& b);

} // namespace norva
