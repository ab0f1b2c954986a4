#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::platform {

// Starts the program file as a new process of its own session, in the
// current directory, with this process's environment and the arguments, each
// handed over as one word. The path is handed to the system as it stands: it
// is never read by a shell. Nobody waits for the process. False when it
// could not be started.
bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& arguments = {});

// This process's number, as the system tells processes apart while they run.
int CurrentProcessId();

// Runs the program with the arguments and waits for its end. A name without
// "/" is looked up in PATH; no shell ever reads the name or the arguments.
// The program writes where this process writes. Its exit code, or nothing
// when it could not be started or ended by a signal.
std::optional<int> RunProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace norva::platform
