/*
 * Sets and tests the execute permission of files.
 */
#include "platform/FileMode.h"

#include "platform/File.h"

#include <sys/stat.h>

namespace norva::platform {

bool MarkExecutable(const std::string& path)
{
    File file = File::Open(path, OpenMode::Read);
    return file.IsOpen() && file.MarkExecutable();
}

bool IsRunnableFile(const std::string& path)
{
    // Follows links. The regular-file test keeps folders out, whose execute bits mean search; one
    // of the three bits is enough.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0;
}

} // namespace norva::platform
