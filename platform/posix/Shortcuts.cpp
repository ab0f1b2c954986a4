#include "platform/Shortcuts.h"

#include "platform/FileMode.h"
#include "platform/posix/DesktopEntry.h"
#include "platform/posix/DesktopFolders.h"
#include "platform/posix/ProgramsMenu.h"

namespace norva::platform {

namespace {

// Opens a file with the program that the user's desktop chose for its type.
constexpr const char* kDocumentOpener = "xdg-open";

} // namespace

bool WriteShortcut(const std::string& file, const Shortcut& shortcut, bool onDesktop)
{
    const std::string fileName = file.substr(file.find_last_of('/') + 1);
    const std::string extension = kShortcutExtension;
    posix::TDesktopEntry entry;
    entry.Name = fileName.ends_with(extension) ? fileName.substr(0, fileName.size() - extension.size()) : fileName;
    // A shortcut may lead to a document (a read-me), which the system opens
    // with the program chosen for its type; here the desktop's own opener
    // does that, given the document alone.
    if (IsRunnableFile(shortcut.target)) {
        entry.Program = shortcut.target;
        entry.Arguments = posix::SplitArguments(shortcut.arguments);
    } else {
        entry.Program = kDocumentOpener;
        entry.Arguments = {shortcut.target};
    }
    entry.Path = shortcut.workingFolder;
    entry.Comment = shortcut.description;
    return posix::WriteDesktopFile(file, posix::DesktopEntryText(entry), onDesktop);
}

bool ShowMenuFolder(const std::string& programsFolder, const std::string& folderName,
                    const std::vector<std::string>& shortcutFiles)
{
    return posix::WriteProgramsMenu(programsFolder, folderName, shortcutFiles);
}

std::vector<std::string> MenuFolderFiles(const std::string& folderName)
{
    return posix::ProgramsMenuFiles(folderName);
}

std::vector<std::string> MenuFolderPlaces()
{
    std::vector<std::string> places;
    for (std::string folder : {posix::DirectoryEntriesFolder(), posix::MenuMergeFolder()}) {
        if (!folder.empty())
            places.push_back(std::move(folder));
    }
    return places;
}

bool IsShortcutFile(const std::string& path)
{
    for (const char* extension : {kShortcutExtension, ".directory", ".menu"}) {
        if (path.ends_with(extension))
            return true;
    }
    return false;
}

} // namespace norva::platform
