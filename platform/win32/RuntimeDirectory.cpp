#include "platform/RuntimeDirectory.h"

#include "platform/win32/Paths.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <cstdlib>

namespace norva::platform {

namespace {

std::string FromEnvironment(const wchar_t* name)
{
    const wchar_t* value = ::_wgetenv(name);
    return value != nullptr ? win32::Narrow(value) : std::string();
}

bool EnsureDirectory(const std::string& path)
{
    const std::wstring name = win32::SystemPath(path);
    if (name.empty())
        return false;
    ::CreateDirectoryW(name.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    // A planted link is refused rather than used.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

} // namespace

std::string RuntimeDirectory()
{
    // An explicit override is the caller's own choice and is taken as it is.
    std::string path = FromEnvironment(L"NORVA_RUNTIME_DIR");
    if (!path.empty()) {
        EnsureDirectory(path);
        return path;
    }
    // The user's local application data is the user's own by its security.
    const std::string base = FromEnvironment(L"LOCALAPPDATA");
    if (base.empty())
        return {};
    path = base + "\\NorvaSoft";
    if (!EnsureDirectory(path))
        return {};
    path += "\\Runtime";
    return EnsureDirectory(path) ? path : std::string();
}

std::string SharedNamePrefix()
{
    // Named objects of the session's own namespace, where the family's
    // programs, which give no namespace, make theirs too.
    const std::string prefix = FromEnvironment(L"NORVA_SHM_PREFIX");
    return prefix.empty() ? "Local\\" : prefix;
}

} // namespace norva::platform
