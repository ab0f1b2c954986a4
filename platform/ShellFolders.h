#pragma once

#include <string>

namespace norva::platform {

// The current user's folders that hold program shortcuts, as this desktop
// keeps them (the freedesktop.org base-directory and user-directory rules).
// Each answer is a path without a trailing separator, or empty when the
// folder cannot be determined; whether it exists is the caller's question.

// Where menu entries live: $XDG_DATA_HOME/applications, by default
// ~/.local/share/applications.
std::string ProgramsFolder();

// The desktop: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (by default
// ~/.config/user-dirs.dirs), else ~/Desktop.
std::string DesktopFolder();

// Where the entries that name and describe menu folders live:
// $XDG_DATA_HOME/desktop-directories, by default
// ~/.local/share/desktop-directories.
std::string DirectoryEntriesFolder();

// Linux desktops have no quick-launch bar, so this is always empty.
std::string QuickLaunchFolder();

// Where menu layout files that extend the applications menu go:
// $XDG_CONFIG_HOME/menus/applications-merged, by default
// ~/.config/menus/applications-merged.
std::string MenuMergeFolder();

} // namespace norva::platform
