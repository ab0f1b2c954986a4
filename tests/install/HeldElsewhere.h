#pragma once

#include "tests/registry/ChildProcess.h"

#include <memory>
#include <string>

namespace norva::test {

// The journal file of a run held by a second process of the install tests,
// as a live run holds it, until the process is killed. The answer is already
// in: the test fails when it is not held.
std::unique_ptr<ChildProcess> JournalHeldElsewhere(const std::string& journalFile);

} // namespace norva::test
