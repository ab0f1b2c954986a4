#pragma once

#include "install/InstallStep.h"

namespace norva {

// Creates the package's shortcuts (platform/Shortcuts.h), in up to three
// groups, pumping after each:
// - with a Programs-menu folder name in the plan: a folder of that name in
//   the Programs menu (created as one level when missing, the menu's folder
//   itself with its parents), logged whether new or not, with the shortcuts
//   of "[ProgramsFolder]", shown as a menu folder of its own (on POSIX by
//   menu files, not logged);
// - with desktop shortcuts wanted and a desktop folder present: the
//   shortcuts of "[DesktopIcons]";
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
