#pragma once

#include <QString>

namespace norva {

// The program's standard error box: the error icon, the application's title
// (QGuiApplication::applicationDisplayName) as caption, the message as plain
// text and one OK button, over the active window. Returns once it is closed.
void ShowErrorBox(const QString& message);

} // namespace norva
