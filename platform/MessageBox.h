#pragma once

#include <string>

namespace norva::platform {

// An error box of the system's own (error icon, one OK button) for what
// must be told before the window toolkit is there, or in a program built
// without it; it returns when the user closes it. POSIX has no such box: the
// title and text go to standard error there. Main thread only.
void ShowSystemErrorBox(const std::string& title, const std::string& text);

} // namespace norva::platform
