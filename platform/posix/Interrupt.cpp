#include "platform/Interrupt.h"

#include <csignal>
#include <cstdlib>

namespace norva::platform {

namespace {

// The only state a signal handler may touch: which signal came, 0 for none.
volatile std::sig_atomic_t requested = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction previous[kSignalCount];
size_t caught = 0;

void NoteRequest(int signal)
{
    requested = signal;
}

} // namespace

TInterruptCatcher::TInterruptCatcher(bool hangUp)
{
    requested = 0;
    caught = hangUp ? kSignalCount : kSignalCount - 1;
    struct sigaction action {};
    action.sa_handler = NoteRequest;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on; the flag is looked at between them.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < caught; ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

TInterruptCatcher::~TInterruptCatcher()
{
    for (size_t i = 0; i < caught; ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
}

bool TInterruptCatcher::Requested() const
{
    return requested != 0;
}

void TInterruptCatcher::EndAsRequested() const
{
    const int signal = requested;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    std::abort();  // a signal whose default is to go on: end anyway
}

} // namespace norva::platform
