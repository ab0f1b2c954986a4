#include "platform/InterruptCleanup.h"

#include "platform/win32/Paths.h"
#include "platform/win32/System.h"

#include <atomic>

namespace norva::platform {

namespace {

// Set before the handler is installed and cleared after it is gone.
std::wstring gPath;
std::atomic<bool> gArmed {false};

// Runs on a thread of the system's; answering FALSE lets the next handler,
// finally the default one, end the process as it would have without us.
BOOL WINAPI RemoveAndGoOn(DWORD event)
{
    if (gArmed && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT))
        ::DeleteFileW(gPath.c_str());
    return FALSE;
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path)
{
    gPath = win32::SystemPath(path);
    if (gPath.empty())
        return;
    gArmed = true;
    ::SetConsoleCtrlHandler(RemoveAndGoOn, TRUE);
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    if (!gArmed)
        return;
    ::SetConsoleCtrlHandler(RemoveAndGoOn, FALSE);
    gArmed = false;
}

} // namespace norva::platform
