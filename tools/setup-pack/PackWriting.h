#pragma once

#include "tools/setup-pack/Arguments.h"
#include "tools/setup-pack/ProgressLine.h"
#include "tools/setup-pack/SourceTree.h"

#include <functional>
#include <string>

namespace norva::setuppack {

// Makes the new pack file from the tree, solid or not, at the level and with
// the jobs the arguments give, drawing the progress line. stop is asked at
// every progress report; once it says yes the filling ends early and the
// answer is false, the file then holding no pack anyone should use. Raises
// what the archive raises (the file stays for the caller to remove).
bool WritePack(const std::string& file, const SourceTree& tree, const Arguments& args, ProgressLine& progress,
               const std::function<bool()>& stop);

} // namespace norva::setuppack
