#pragma once

#include <string>

namespace norva::platform {

// Starts the program file as a new process of its own session, in the
// current directory, with this process's environment and no arguments. The
// path is handed to the system as it stands: it is never read by a shell.
// Nobody waits for the process. False when it could not be started.
bool StartDetachedProgram(const std::string& path);

} // namespace norva::platform
