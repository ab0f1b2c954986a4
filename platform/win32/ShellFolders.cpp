#include "platform/ShellFolders.h"

namespace norva::platform {

// The shell's folders are not asked on Windows yet: every folder is unknown,
// so no shortcut is made.
std::string ProgramsFolder() { return {}; }
std::string DesktopFolder() { return {}; }
std::string DirectoryEntriesFolder() { return {}; }
std::string QuickLaunchFolder() { return {}; }
std::string MenuMergeFolder() { return {}; }

} // namespace norva::platform
