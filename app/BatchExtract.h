#pragma once

#include <ostream>
#include <string>

namespace norva {

// Unpacks the whole setup package beside the program into the target
// directory, creating it with its parents; no window. Answers the exit code:
// 0 on success, 1 for an empty or uncreatable target, a missing package
// (either "_setup.dat" or "_setup.ini") or any extraction error, whose
// message (naming the entry) goes to errors as a line "Ошибка: ..."; and 1
// with kPackageInUse told the same way while another setup holds the package,
// which is no fault of the package (the target is then left alone).
int BatchExtract(const std::string& target, std::ostream& errors);

} // namespace norva
