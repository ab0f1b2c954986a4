#include "platform/ShellFolders.h"

#include "platform/win32/KnownFolders.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <cstdlib>
#include <knownfolders.h>
#include <shlobj.h>

namespace norva::platform {

// The shell's own folders of the current user, asked of the shell, rather
// than the "Shell Folders" values of HKEY_CURRENT_USER, which Windows keeps
// only for old programs and which may be stale.

namespace {

// NORVA_SHELL_FOLDERS, where it is set, names a folder whose "Programs",
// "Desktop" and "Quick Launch" stand in for the shell's, so that tests keep
// to folders of their own.
std::string StandIn(const wchar_t* name)
{
    const wchar_t* root = ::_wgetenv(L"NORVA_SHELL_FOLDERS");
    return root != nullptr && *root != L'\0' ? win32::Narrow(std::wstring(root) + L"\\" + name) : std::string();
}

} // namespace

std::string ProgramsFolder()
{
    const std::string standIn = StandIn(L"Programs");
    return standIn.empty() ? win32::KnownFolder(FOLDERID_Programs) : standIn;
}

std::string DesktopFolder()
{
    const std::string standIn = StandIn(L"Desktop");
    return standIn.empty() ? win32::KnownFolder(FOLDERID_Desktop) : standIn;
}

std::string QuickLaunchFolder()
{
    const std::string standIn = StandIn(L"Quick Launch");
    if (!standIn.empty())
        return standIn;
    // FOLDERID_QuickLaunch names this folder; it is built from the roaming
    // application data instead, which every system answers (Wine has no
    // quick-launch folder of its own).
    const std::string appData = win32::KnownFolder(FOLDERID_RoamingAppData);
    return appData.empty() ? appData : appData + "\\Microsoft\\Internet Explorer\\Quick Launch";
}

} // namespace norva::platform
