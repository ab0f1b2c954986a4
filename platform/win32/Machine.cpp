#include "platform/Machine.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

namespace norva::platform {

std::string ComputerName()
{
    // A NetBIOS name holds 15 characters and its end.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size))
        return {};
    return win32::Narrow(std::wstring_view(name, size));
}

std::optional<uint32_t> MachineSerial()
{
    // The serial number of the first fixed drive in the order of the letters.
    const DWORD drives = ::GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if ((drives & (DWORD{1} << letter)) == 0)
            continue;
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', L'\0'};
        DWORD serial = 0;
        if (::GetDriveTypeW(root) == DRIVE_FIXED
            && ::GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
            return serial;
    }
    return std::nullopt;
}

} // namespace norva::platform
