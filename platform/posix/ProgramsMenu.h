#pragma once

#include <string>
#include <vector>

namespace norva::platform::posix {

// Makes desktop menus show a folder of the applications folder as a folder
// of their own: a directory entry that names it (in the directory-entries
// folder) and a merged menu file (in the menu-merge folder) that puts the
// given launchers into it. Both are named after the folder, so a later run
// for the same folder replaces them. The launchers are files below
// programsFolder. Best effort: false when either file could not be written.
bool WriteProgramsMenu(const std::string& programsFolder, const std::string& folderName,
                       const std::vector<std::string>& launchers);

// The two files WriteProgramsMenu writes for the folder, directory entry
// first; none when the desktop's folders are unknown.
std::vector<std::string> ProgramsMenuFiles(const std::string& folderName);

// The name both files share, before their extensions: safe as a file name.
std::string ProgramsMenuFileStem(const std::string& folderName);

} // namespace norva::platform::posix
