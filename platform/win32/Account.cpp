#include "platform/Account.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

namespace norva::platform {

std::string AccountLoginName()
{
    wchar_t name[257] = {};
    DWORD size = 257;
    if (!::GetUserNameW(name, &size) || size == 0)
        return {};
    return win32::Narrow(std::wstring_view(name, size - 1));
}

std::string AccountFullName()
{
    // The login name: a full name lives in the domain's directory, if anywhere.
    return AccountLoginName();
}

} // namespace norva::platform
