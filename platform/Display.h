#pragma once

namespace norva::platform {

// Whether a window could be shown to a person here: on POSIX a display
// named by DISPLAY or WAYLAND_DISPLAY (or a Qt platform chosen by
// QT_QPA_PLATFORM); Windows always has the user's desktop. Any thread.
bool DisplayPresent();

} // namespace norva::platform
