/*
 * Deletes one file when SIGINT, SIGTERM or SIGHUP ends the program while the guard object lives.
 * Path, flag and previous handlers are globals shared with the handler, so only one guard can be
 * in force at a time.
 */
#include "platform/InterruptCleanup.h"

#include "platform/FileSystem.h"

#include <climits>
#include <iterator>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace norva::platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler may touch: a fixed buffer and a flag, nothing that allocates.
char gPath[PATH_MAX];
volatile sig_atomic_t gArmed = 0;
struct sigaction gPrevious[std::size(kSignals)];

void RemoveAndEnd(int signal)
{
    if (gArmed != 0)
        ::unlink(gPath);
    // With the default action back, the raised signal ends the process once the handler returns,
    // and the parent sees death by that signal.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path)
{
    const std::string full = FullPath(path);
    if (full.size() >= sizeof gPath)
        return;
    // The path is complete before the flag and the handlers let it be used.
    std::memcpy(gPath, full.c_str(), full.size() + 1);
    gArmed = 1;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    ::sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    if (gArmed == 0)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    gArmed = 0;
}

} // namespace norva::platform
