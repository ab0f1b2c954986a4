/*
 * Covers removing files that may still be in use, and finding the folder for temporary ones.
 */
#include "platform/FileRemoval.h"

#include "platform/win32/Paths.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

namespace norva::platform {

bool RunningProgramCanBeRemoved()
{
    return false;
}

bool RemoveAtNextStart(const std::string& path)
{
    // Kept by the system under HKEY_LOCAL_MACHINE: only an administrator
    // may add to it.
    return ::MoveFileExW(win32::SystemPath(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

std::string TemporaryFolder()
{
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    // GetTempPathW returns 0 on failure and the needed size when the buffer is short; both lead to
    // the fixed folder.
    std::string folder = length > 0 && length <= MAX_PATH ? win32::Narrow(std::wstring(buffer, length)) : "C:\\Windows\\Temp";
    // Stopping at three characters keeps the separator of "C:\".
    while (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

} // namespace norva::platform
