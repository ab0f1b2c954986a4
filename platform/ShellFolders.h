#pragma once

#include <string>

namespace norva::platform {

// The current user's folders that hold program shortcuts: on Windows the
// shell's own, on POSIX as the desktop keeps them (the freedesktop.org
// base-directory and user-directory rules). Each answer is a path without a
// trailing separator, or empty when the folder cannot be determined; whether
// it exists is the caller's question. Any thread may ask. On Windows
// NORVA_SHELL_FOLDERS, where it is set, names a folder whose "Programs",
// "Desktop" and "Quick Launch" stand in for the shell's (for tests).

// The Programs menu: the shell's Programs folder (FOLDERID_Programs) on
// Windows; where menu entries live on POSIX, $XDG_DATA_HOME/applications, by
// default ~/.local/share/applications.
std::string ProgramsFolder();

// The desktop: the shell's Desktop folder on Windows; on POSIX
// XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (by default
// ~/.config/user-dirs.dirs), else ~/Desktop.
std::string DesktopFolder();

// The quick-launch bar: "Microsoft\Internet Explorer\Quick Launch" below the
// user's roaming application data on Windows. Linux desktops have none, so
// there it is always empty.
std::string QuickLaunchFolder();

} // namespace norva::platform
