#include "platform/Process.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace norva::platform {

bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& arguments)
{
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0)
        return false;
    // A session of its own: the program outlives the setup and its terminal.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int result = ::posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return result == 0;
}

int CurrentProcessId()
{
    return static_cast<int>(::getpid());
}

} // namespace norva::platform
