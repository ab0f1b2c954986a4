#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::platform {

// Starts the program file as a new process of its own session, in the
// current directory, with this process's environment and the arguments, each
// handed over as one word. The path is handed to the system as it stands: it
// is never read by a shell (on Windows the file is named to CreateProcessW
// apart from the command line, whose words are quoted by the rules programs
// read them with). Nobody waits for the process. False when it could not be
// started.
bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& arguments = {});

// This process's number, as the system tells processes apart while they run.
int CurrentProcessId();

// Runs the program with the arguments and waits for its end. A name without
// a folder ("/"; on Windows also "\" or a drive) is looked up in PATH (on
// Windows as Windows looks up commands, ".exe" added); no shell ever reads
// the name or the arguments. The program writes where this process writes
// (on Windows it inherits this process's standard handles and nothing
// else). Its exit code, or nothing when it could not be started or ended by
// a signal (on Windows by an exception or Ctrl+C: a status from 0xC0000000).
// Threads: any.
std::optional<int> RunProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace norva::platform
