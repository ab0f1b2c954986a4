/*
 * Reports a display when one of three environment variables is set and not empty; no connection is
 * tried.
 */
#include "platform/Display.h"

#include <cstdlib>
#include <initializer_list>

namespace norva::platform {

bool DisplayPresent()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

} // namespace norva::platform
