/*
 * Asks the system for the running program's path, doubling the buffer until the name fits.
 */
#include "platform/ExecutablePath.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

namespace norva::platform {

std::string ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A full buffer may have cut the name.
        if (length < path.size()) {
            path.resize(length);
            return win32::Narrow(path);
        }
        // From a MAX_PATH of 260 the sizes double to 33280, the first past this limit, where the
        // search gives up.
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

} // namespace norva::platform
