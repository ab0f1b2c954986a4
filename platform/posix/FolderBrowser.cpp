/*
 * Reports that there is no system folder browser; a request gives nothing.
 */
#include "platform/FolderBrowser.h"

namespace norva::platform {

bool HasSystemFolderBrowser()
{
    return false;
}

std::optional<std::string> BrowseForFolder(const FolderBrowserRequest&)
{
    return std::nullopt;
}

} // namespace norva::platform
