#include "platform/FileMode.h"

#include "platform/File.h"

namespace norva::platform {

bool MarkExecutable(const std::string& path)
{
    File file = File::Open(path, OpenMode::Read);
    return file.IsOpen() && file.MarkExecutable();
}

} // namespace norva::platform
