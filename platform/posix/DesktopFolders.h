#pragma once

#include <string>

namespace norva::platform::posix {

// The folders of the freedesktop.org menu rules beside the applications
// folder (platform/ShellFolders.h), paths without a trailing separator, or
// empty when they cannot be determined. Any thread may ask.

// Where the entries that name and describe menu folders live:
// $XDG_DATA_HOME/desktop-directories, by default
// ~/.local/share/desktop-directories.
std::string DirectoryEntriesFolder();

// Where menu layout files that extend the applications menu go:
// $XDG_CONFIG_HOME/menus/applications-merged, by default
// ~/.config/menus/applications-merged.
std::string MenuMergeFolder();

} // namespace norva::platform::posix
