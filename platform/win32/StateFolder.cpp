#include "platform/StateFolder.h"

#include "platform/win32/KnownFolders.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Wide.h"

#include <cstdlib>

namespace norva::platform {

namespace {

std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

std::string Overridden()
{
    const wchar_t* value = ::_wgetenv(L"NORVA_STATE_DIR");
    return value != nullptr ? WithoutTrailingSeparators(win32::Narrow(value)) : std::string();
}

// A folder, never a link or junction that could lead another user's way.
bool IsPlainFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

} // namespace

std::string StateFolder()
{
    const std::string overridden = Overridden();
    if (!overridden.empty())
        return overridden;
    // The local application data is the user's own and stays on this machine.
    const std::string local = win32::KnownFolder(FOLDERID_LocalAppData);
    return local.empty() ? local : local + "\\norva-setup";
}

std::string MakeStateFolder()
{
    const std::string folder = StateFolder();
    if (folder.empty())
        return folder;
    const std::wstring path = win32::SystemPath(folder);
    ::CreateDirectoryW(path.c_str(), nullptr);
    // An explicit override is the caller's own choice and is taken as it is.
    return !Overridden().empty() || IsPlainFolder(path) ? folder : std::string();
}

} // namespace norva::platform
