#pragma once

#include <string>

namespace norva::platform {

// While an object lives, an interrupt (SIGINT, SIGTERM, SIGHUP) removes the
// named file before the process ends by that signal, as it would have
// without the object. For a file that must not outlive an unfinished run,
// such as a half-written pack. One object at a time; the name is taken as it
// is when the object is made.
class RemoveOnInterrupt {
public:
    explicit RemoveOnInterrupt(const std::string& path);
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
    ~RemoveOnInterrupt();
};

} // namespace norva::platform
