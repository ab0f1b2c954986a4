#pragma once

#include "choices/SetupType.h"

#include <string>

namespace norva {

// Everything an installation run needs to know, decided before it starts (by
// the wizard's pages or by an answer file). Plain values, so that tests and
// the unattended mode build it by hand.
struct TInstallPlan {
    TSetupType Type = stNone;
    // Native directories ending with a separator; empty where the type needs none.
    std::string CommonPath;
    std::string UserPath;
    // The Programs-menu folder's name; empty when no folder is wanted.
    std::string ProgramFolder;
    bool DesktopShortcuts = false;
    bool QuickLaunchShortcuts = false;
    std::string ProgramKey;
    std::string ProgramName;
    std::string ProgramVersion;
    // The new workplace's user (the typed name, else the registered owner).
    std::string UserName;
    // What the path checks found and the user accepted to install over.
    TFoundSections FoundSections;
    // Written into the profiles file only when it has no administrator password yet.
    std::string AdminPassword;
};

} // namespace norva
