#pragma once

#include <string>

namespace norva {

// Unpacks the whole setup package beside the program into the target
// directory, creating it with its parents; no window. Answers the exit code:
// 0 on success, 1 for an empty or uncreatable target, a missing package
// (either "_setup.dat" or "_setup.ini") or any extraction error, all without
// a message; and 1 with kPackageInUse on standard error while another setup
// holds the package, which is no fault of the package.
int BatchExtract(const std::string& target);

} // namespace norva
