/*
 * Answers for a system where the file of a running program can be unlinked, so removal is never
 * put off to the next start.
 */
#include "platform/FileRemoval.h"

#include <cstdlib>

namespace norva::platform {

bool RunningProgramCanBeRemoved()
{
    return true;
}

bool RemoveAtNextStart(const std::string&)
{
    return false;
}

std::string TemporaryFolder()
{
    // A relative TMPDIR is ignored. "/var/tmp//" becomes "/var/tmp", while "/" keeps its one
    // slash.
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder == '/' ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace norva::platform
