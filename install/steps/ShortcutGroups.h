#pragma once

#include "install/InstallStep.h"

namespace norva {

// Creates the package's shortcuts as Desktop Entry files, in up to three
// groups, pumping after each:
// - with a Programs-menu folder name in the plan: a folder of that name in
//   the applications folder (created as one level when missing, the
//   applications folder itself with its parents), logged whether new or not,
//   with the launchers of "[ProgramsFolder]" and the menu files that make
//   desktops show it as a folder (not logged);
// - with desktop shortcuts wanted and a desktop folder present: the
//   launchers of "[DesktopIcons]", which may be run;
// - with quick-launch shortcuts wanted and such a folder present:
//   "[QuickLaunchIcons]" (Linux desktops have none).
// Only a refused log entry for the menu folder raises (the ini write error),
// and a journal that cannot record the menu folder or its menu files; every
// other failure just leaves shortcuts out.
class TShortcutGroupsStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
