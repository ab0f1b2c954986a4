#pragma once

#include "app/CommandLine.h"

#include <string>

namespace norva {

// The title of the program's boxes before the package names the product.
inline constexpr const char* kSetupTitle = "Установка";

// The interactive setup: waits for the package beside the program and opens
// it, carries out the command's option (-?, -t, -x), then shows the wizard
// until it closes. Answers the exit code: 0, or 1 after an error that no
// handler caught (shown in an error box). launchRequest receives the
// product's program when the Finish page asked to start it. Without a
// display the program ends at once with kNoDisplay and exit code 1 (see
// TDisplayGuard).
int RunWizard(int& argc, char** argv, const TCommand& command, std::string& launchRequest);

} // namespace norva
