#pragma once

#include <string>

namespace norva::platform {

// Windows only: an error box of the system's own (error icon, one OK
// button) for a program built without the window toolkit; it returns when
// the user closes it. Programs with the toolkit show its boxes instead.
void ShowSystemErrorBox(const std::string& title, const std::string& text);

} // namespace norva::platform
