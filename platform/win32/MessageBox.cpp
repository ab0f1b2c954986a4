/*
 * Shows an error box that has no owner window and returns once the user dismisses it.
 */
#include "platform/MessageBox.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

namespace norva::platform {

void ShowSystemErrorBox(const std::string& title, const std::string& text)
{
    ::MessageBoxW(nullptr, win32::Widen(text).c_str(), win32::Widen(title).c_str(), MB_OK | MB_ICONERROR);
}

} // namespace norva::platform
