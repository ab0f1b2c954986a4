#include "platform/Process.h"

#include <spawn.h>

extern char** environ;

namespace norva::platform {

bool StartDetachedProgram(const std::string& path)
{
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0)
        return false;
    // A session of its own: the program outlives the setup and its terminal.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string program = path;
    char* arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    const int result = ::posix_spawn(&child, path.c_str(), nullptr, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    return result == 0;
}

} // namespace norva::platform
