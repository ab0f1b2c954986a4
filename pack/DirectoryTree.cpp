/*
 * Creates a missing path from the outermost folder inward, each call making its parent first.
 */
#include "pack/DirectoryTree.h"

#include "platform/FileSystem.h"

namespace norva::pack {

bool ForceDirectories(std::string path)
{
    while (path.size() > 1 && path.back() == platform::kPathSeparator)
        path.pop_back();
    if (path.empty())
        return false;
    if (platform::DirectoryExists(path))
        return true;
    const size_t slash = path.find_last_of(platform::kPathSeparator);
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash)))
        return false;
    // The second look accepts a folder that someone else made after the first one.
    return platform::CreateDirectory(path) || platform::DirectoryExists(path);
}

} // namespace norva::pack
