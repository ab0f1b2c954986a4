/*
 * Decides by extension alone what counts as a program. IsRunnableFile takes the name's last
 * extension, upper-cases it and the PATHEXT list, and looks for an exact match among the entries.
 */
#include "platform/FileMode.h"

#include "platform/FileSystem.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <cstdlib>

namespace norva::platform {

bool MarkExecutable(const std::string& path)
{
    // Windows runs a program by its name's extension; there is no bit to set.
    return FileExists(path);
}

bool IsRunnableFile(const std::string& path)
{
    if (!FileExists(path))
        return false;
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: in "C:\a.b\tool" the dot is at 4 and
    // the separator at 6, so the file has no extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return false;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    // The extensions the command processor runs (PATHEXT), by default these.
    const char* listed = std::getenv("PATHEXT");
    std::string extensions = listed != nullptr && *listed != '\0' ? listed : ".COM;.EXE;.BAT;.CMD";
    std::transform(extensions.begin(), extensions.end(), extensions.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    for (size_t start = 0; start <= extensions.size();) {
        // ".COM;.EXE" gives ends 4 and 9. The clamp to the size matters: npos + 1 would wrap to 0
        // and the loop would never finish.
        const size_t end = std::min(extensions.find(';', start), extensions.size());
        if (extensions.compare(start, end - start, extension) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace norva::platform
