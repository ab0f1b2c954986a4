#pragma once

#include <memory>

namespace norva::platform {

// The program's standard output and error as its user sees them, while the
// object lives. On POSIX nothing changes: the bytes (UTF-8) go out as they
// are. On Windows a program of the window subsystem, which starts without a
// console, first attaches to the console of the process that started it
// (when it was given no standard handles of its own, such as a file or a
// pipe); then std::cout and std::cerr write to a console through its
// wide-character calls (UTF-16), and to a file or pipe as UTF-8 bytes. The C
// library's stdout and stderr reach a console as UTF-8 too (its output code
// page is UTF-8 meanwhile, and restored after). Make one on the main thread,
// before any output.
class TConsoleStreams {
public:
    TConsoleStreams();
    TConsoleStreams(const TConsoleStreams&) = delete;
    TConsoleStreams& operator=(const TConsoleStreams&) = delete;
    ~TConsoleStreams();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace norva::platform
