#include "config/PathUtils.h"

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Volumes.h"

namespace norva {

using platform::kPathSeparator;

std::string AddBackslash(const std::string& path)
{
    if (path.empty() || path.back() == kPathSeparator)
        return path;
    return path + kPathSeparator;
}

std::string StripBackslashes(const std::string& path)
{
    const size_t last = path.find_last_not_of(kPathSeparator);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool DirExists(const std::string& path)
{
    return platform::DirectoryExists(path);
}

bool ForceDirs(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string dir = StripBackslashes(path);
    // Nothing left means the root. The short-name rule stands for drive names
    // ("C:") where those exist; here it only lets a one- or two-letter bare
    // name through untouched.
    if (dir.empty() || DirExists(dir))
        return true;
    const size_t separator = dir.find_last_of(kPathSeparator);
    if (separator == std::string::npos)
        return dir.size() < 3;
    if (!ForceDirs(dir.substr(0, separator + 1)))
        return false;
    // Another process may have made it in the meantime; that is success too.
    return platform::CreateDirectory(dir) || DirExists(dir);
}

bool IsDirEmpty(const std::string& directory)
{
    const auto entries = platform::ListDirectory(directory);
    return !entries || entries->empty();
}

bool CanWriteDir(const std::string& directory)
{
    if (const platform::Directory folder = platform::Directory::Open(directory); folder.IsOpen()) {
        platform::File unnamed = folder.CreateUnnamedFile(0);
        if (unnamed.IsOpen())
            return unnamed.Write("Dumm", 4) == 4;
    }
    const std::string dir = AddBackslash(directory);
    std::string probe;
    for (int n = 0;; ++n) {
        probe = dir + Format("tst%d.tmp", n);
        if (!platform::PathExists(probe))
            break;
    }
    platform::File file = platform::File::Open(probe, platform::OpenMode::CreateNew);
    if (!file.IsOpen())
        return false;
    const bool written = file.Write("Dumm", 4) == 4;
    file.Close();
    platform::RemoveFile(probe);
    return written;
}

double DiskFreeBytes(const std::string& path)
{
    // The wizard asks before it creates the target: the nearest existing
    // ancestor is on the volume the files will land on.
    const std::string existing = platform::NearestExistingPath(path);
    if (existing.empty())
        return -1;
    const auto free = platform::FreeBytes(existing);
    return free ? static_cast<double>(*free) : -1.0;
}

} // namespace norva
