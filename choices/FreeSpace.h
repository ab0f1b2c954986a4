#pragma once

#include "choices/Questions.h"

#include <string>

namespace norva {

// Whether the volume of the path has room for the bytes, or the user accepts
// the risk. Free space that cannot be known (a network path, a failing
// query) never blocks: the user is warned and the answer is true.
bool CheckFreeSpace(TQuestions& questions, const std::string& path, double required, const std::string& programName);

} // namespace norva
