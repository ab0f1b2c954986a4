#include "platform/Interrupt.h"

#include <csignal>

namespace norva::platform {

namespace {

// The only state a signal handler may touch.
volatile std::sig_atomic_t requested = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];

void NoteRequest(int)
{
    requested = 1;
}

} // namespace

TInterruptCatcher::TInterruptCatcher()
{
    requested = 0;
    struct sigaction action {};
    action.sa_handler = NoteRequest;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on; the flag is looked at between them.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

TInterruptCatcher::~TInterruptCatcher()
{
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
}

bool TInterruptCatcher::Requested() const
{
    return requested != 0;
}

} // namespace norva::platform
