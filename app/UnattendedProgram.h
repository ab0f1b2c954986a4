#pragma once

#include <string>

namespace norva {

// setup -s: installs from the answer file without any window-system object,
// so it runs without a display. Messages go to standard error. Answers the
// exit code: 0 installed, 1 the run failed or the package is missing or
// broken, 2 the checks refused, 3 the answer file is missing, unreadable or
// invalid. Ctrl+C or a termination request during the extraction cancels the
// run like the wizard's Cancel button, and the extraction is rolled back.
int RunUnattended(const std::string& answerFile);

} // namespace norva
