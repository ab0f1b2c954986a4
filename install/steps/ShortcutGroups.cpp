/*
 * Builds up to three shortcut groups, chosen by the plan, and pumps the observer after each one
 * attempted. The Programs-menu group takes the longest path: a checked folder is found or made,
 * logged and filled, and its launchers are then handed on to be shown as a menu folder. Desktop
 * and quick-launch groups go straight to the shared shortcut routine.
 */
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
std::string ProgramsMenuFolder(const TRunContext& run, const std::string& folderName)
{
    const std::string programs = platform::ProgramsFolder();
    const std::string name = platform::ToNativePath(folderName);
    // An empty result from here makes the caller drop the whole group, its log entry included.
    if (programs.empty() || !pack::IsSafeEntryName(name))
        return {};
    const std::string folder = AddBackslash(programs) + StripBackslashes(name);
    run.WillCreateFolders(programs);
    if (!ForceDirs(programs))
        return {};
    if (!DirExists(folder)) {
        run.WillCreateFolders(folder);
        // The parents are there by now, so a single level is enough.
        if (!platform::CreateDirectory(folder))
            return {};
    }
    return folder;
}

void CreateProgramsMenuGroup(TRunContext& run)
{
    const std::string folder = ProgramsMenuFolder(run, run.Plan.ProgramFolder);
    if (folder.empty())
        return;
    if (run.Log != nullptr)
        run.Log->LogIconCreated(folder);
    const std::vector<std::string> launchers =
        CreateGroupShortcuts(run.Ini, "ProgramsFolder", folder, run.UserPath(), run.Log, run.Journal, false);
    for (const std::string& file : platform::MenuFolderFiles(run.Plan.ProgramFolder)) {
        // The folder is the part before the last separator: "/a/b/c.menu" announces "/a/b", then
        // the file itself. Both are announced before ShowMenuFolder runs.
        run.WillCreateFolders(file.substr(0, file.find_last_of(platform::kPathSeparator)));
        run.WillChangeFile(file);
    }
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
        CreateGroupShortcuts(run.Ini, "DesktopIcons", platform::DesktopFolder(), run.UserPath(), run.Log, run.Journal,
                             true);
        run.Observer.Pump();
    }
    if (run.Plan.QuickLaunchShortcuts) {
        CreateGroupShortcuts(run.Ini, "QuickLaunchIcons", platform::QuickLaunchFolder(), run.UserPath(), run.Log,
                             run.Journal, false);
        run.Observer.Pump();
    }
}

} // namespace norva
