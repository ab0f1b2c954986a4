#include "platform/Interrupt.h"

#include "platform/win32/System.h"

#include <atomic>

namespace norva::platform {

namespace {

std::atomic<bool> requested {false};

// Console control events stand in for signals; the system calls this on a
// thread of its own. A program of the window subsystem gets none, and a
// console's close leaves the process a few seconds only.
BOOL WINAPI NoteRequest(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        requested = true;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

TInterruptCatcher::TInterruptCatcher()
{
    requested = false;
    ::SetConsoleCtrlHandler(NoteRequest, TRUE);
}

TInterruptCatcher::~TInterruptCatcher()
{
    ::SetConsoleCtrlHandler(NoteRequest, FALSE);
}

bool TInterruptCatcher::Requested() const
{
    return requested;
}

} // namespace norva::platform
