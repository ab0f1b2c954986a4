/*
 * Looks up a shell folder afresh on each call and returns it as narrow text.
 */
#include "platform/win32/KnownFolders.h"

#include "platform/win32/Wide.h"

#include <shlobj.h>

namespace norva::platform::win32 {

std::string KnownFolder(const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr)
        folder = Narrow(path);
    ::CoTaskMemFree(path);
    // Stopping at three characters leaves a root such as "C:\" its separator.
    while (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

} // namespace norva::platform::win32
