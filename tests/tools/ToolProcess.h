#pragma once

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace norva::test {

struct ToolResult {
    int exitCode = -1;  // -1 when the program ended by a signal
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// How a program is started besides its arguments.
struct ToolEnvironment {
    std::map<std::string, std::string> variables;  // set for the program alone
    std::string umask;                             // octal, e.g. "077"; empty keeps the test's
};

// Runs the program with its output captured in files below scratch, so that
// stderr is no terminal and no progress line is drawn.
inline ToolResult RunTool(const TempDir& scratch, const std::string& program, const std::vector<std::string>& args,
                          const ToolEnvironment& environment = {})
{
    std::string command = environment.umask.empty() ? "" : "umask " + environment.umask + "; ";
    command += "env";
    for (const auto& [name, value] : environment.variables)
        command += " " + ShellQuote(name + "=" + value);
    command += " " + ShellQuote(program);
    for (const auto& arg : args)
        command += " " + ShellQuote(arg);
    const std::string out = scratch / "stdout.txt";
    const std::string err = scratch / "stderr.txt";
    command += " >" + ShellQuote(out) + " 2>" + ShellQuote(err) + " </dev/null";
    const int status = std::system(command.c_str());
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = TempDir::Read(out);
    result.err = TempDir::Read(err);
    return result;
}

// The program started in the background, its output going nowhere.
inline pid_t StartTool(const std::string& program, const std::vector<std::string>& args)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

} // namespace norva::test
