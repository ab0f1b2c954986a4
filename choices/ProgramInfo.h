#pragma once

#include "config/SetupIniFile.h"

#include <string>

namespace norva {

// What the package says about its product, read once when the wizard starts.
struct TProgramInfo {
    std::string Name;
    // "ProgramKey", else the file name of "LaunchAfterRun" up to its first dot.
    std::string Key;
    std::string Version;
    std::string ZetVersion;
    // The product's main program, a configuration name ("\"-separated) that
    // usually begins with "%UserPath%".
    std::string LaunchAfterRun;
    bool SkipShortcuts = false;
    bool SkipUserName = false;
};

TProgramInfo ReadProgramInfo(const TSetupIniFile& ini);

// The version as shown: "<ZetVersion>, сборка <Version>" when the product has
// a main version, else the build alone.
std::string VersionText(const TProgramInfo& info);
// An installed build as shown: empty for none, "сборка <build>" when the
// product has a main version, else the build alone.
std::string FoundBuildText(const TProgramInfo& info, const std::string& foundBuild);

// The native path of a program that the package puts into a user section
// (the main program, a shortcut's target), from its configuration name:
// "%UserPath%" becomes the user path, and names below it are spelled as the
// installed files are (an older install may spell "Bin\Zet.exe" otherwise).
// Empty when either the configured program or the user path is empty.
std::string ProgramPath(const std::string& configured, const std::string& userPath);

} // namespace norva
