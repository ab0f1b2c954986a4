#include "platform/Interrupt.h"

#include "platform/win32/System.h"

#include <atomic>

namespace norva::platform {

namespace {

// Console control events stand in for signals: Ctrl+C and Ctrl+Break for an
// interrupt, the console's closing for the loss of the terminal. The system
// calls the handler on a thread of its own; a program of the window
// subsystem started without a console gets none.
std::atomic<bool> requested {false};
std::atomic<bool> closeCounts {false};

// After a close the system ends the process once the handler returns, and
// at the latest about five seconds after the event: the handler holds on for
// most of that, so that the main thread can clean up and end the process
// itself.
constexpr DWORD kCloseGraceMs = 4500;

BOOL WINAPI NoteRequest(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        requested = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
        if (!closeCounts)
            return FALSE;
        requested = true;
        ::Sleep(kCloseGraceMs);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

TInterruptCatcher::TInterruptCatcher(bool hangUp)
{
    requested = false;
    closeCounts = hangUp;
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

void TInterruptCatcher::EndAsRequested() const
{
    // What the system's own handler does for each of these events.
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

} // namespace norva::platform
