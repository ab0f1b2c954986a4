#include "install/steps/ShortcutGroups.h"

#include "config/PathUtils.h"
#include "install/Shortcuts.h"
#include "pack/EntryName.h"
#include "platform/FileSystem.h"
#include "platform/ShellFolders.h"
#include "platform/Shortcuts.h"

namespace norva {

namespace {

// The product's folder below the applications folder, or empty when it
// neither exists nor can be made. The name is the user's or the package's
// choice and must stay one folder below.
std::string ProgramsMenuFolder(const std::string& folderName)
{
    const std::string programs = platform::ProgramsFolder();
    const std::string name = platform::ToNativePath(folderName);
    if (programs.empty() || !pack::IsSafeEntryName(name) || !ForceDirs(programs))
        return {};
    const std::string folder = AddBackslash(programs) + StripBackslashes(name);
    if (!DirExists(folder) && !platform::CreateDirectory(folder))
        return {};
    return folder;
}

void CreateProgramsMenuGroup(TRunContext& run)
{
    const std::string folder = ProgramsMenuFolder(run.Plan.ProgramFolder);
    if (folder.empty())
        return;
    if (run.Log != nullptr)
        run.Log->LogIconCreated(folder);
    const std::vector<std::string> launchers =
        CreateGroupShortcuts(run.Ini, "ProgramsFolder", folder, run.UserPath(), run.Log, false);
    platform::ShowMenuFolder(platform::ProgramsFolder(), run.Plan.ProgramFolder, launchers);
}

} // namespace

void TShortcutGroupsStep::Run(TRunContext& run)
{
    if (!run.Plan.ProgramFolder.empty()) {
        CreateProgramsMenuGroup(run);
        run.Observer.Pump();
    }
    if (run.Plan.DesktopShortcuts) {
        CreateGroupShortcuts(run.Ini, "DesktopIcons", platform::DesktopFolder(), run.UserPath(), run.Log, true);
        run.Observer.Pump();
    }
    if (run.Plan.QuickLaunchShortcuts) {
        CreateGroupShortcuts(run.Ini, "QuickLaunchIcons", platform::QuickLaunchFolder(), run.UserPath(), run.Log,
                             false);
        run.Observer.Pump();
    }
}

} // namespace norva
