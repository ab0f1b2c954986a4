#include "install/Shortcuts.h"

#include "choices/ProgramInfo.h"
#include "config/PathUtils.h"
#include "config/TextUtils.h"
#include "install/DesktopEntry.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/FileMode.h"
#include "platform/FileSystem.h"

namespace norva {

namespace {

constexpr std::string_view kLinkExtension = ".lnk";
// Opens a file with the program that the user's desktop chose for its type.
constexpr const char* kDocumentOpener = "xdg-open";

std::string FolderPart(const std::string& path)
{
    return path.substr(0, path.find_last_of(platform::kPathSeparator));
}

std::string FileNamePart(const std::string& path)
{
    return path.substr(path.find_last_of(platform::kPathSeparator) + 1);
}

std::string WithoutLinkExtension(const std::string& name)
{
    const bool hasExtension = name.size() >= kLinkExtension.size()
                              && pack::SameText(std::string_view(name).substr(name.size() - kLinkExtension.size()),
                                                kLinkExtension);
    return hasExtension ? name.substr(0, name.size() - kLinkExtension.size()) : name;
}

void CreateShortcut(const TShortcut& shortcut, const std::string& fileName, const std::string& target,
                    const std::string& userPath, TRunJournal* journal, bool executable,
                    std::vector<std::string>& written)
{
    TDesktopEntry entry;
    entry.Name = WithoutLinkExtension(FileNamePart(platform::ToNativePath(shortcut.LinkName)));
    // A shortcut may lead to a document (a read-me), which the system opens
    // with the program chosen for its type; here the desktop's own opener
    // does that, given the document alone.
    if (platform::IsRunnableFile(target)) {
        entry.Program = target;
        entry.Arguments = SplitArguments(shortcut.Arguments);
    } else {
        entry.Program = kDocumentOpener;
        entry.Arguments = {target};
    }
    entry.Path = userPath;
    entry.Comment = shortcut.Description;
    if (journal != nullptr)
        journal->WillChangeFile(fileName);
    if (WriteDesktopFile(fileName, DesktopEntryText(entry), executable))
        written.push_back(fileName);
}

} // namespace

std::string ShortcutFileName(const std::string& linkName)
{
    const std::string name = platform::ToNativePath(WithoutLinkExtension(linkName));
    if (!pack::IsSafeEntryName(name) || name.back() == platform::kPathSeparator)
        return {};
    return name + ".desktop";
}

std::vector<std::string> CreateGroupShortcuts(const TSetupIniFile& ini, const std::string& section,
                                              const std::string& folder, const std::string& userPath,
                                              TSetupProtocol* log, TRunJournal* journal, bool executable)
{
    std::vector<std::string> written;
    if (section.empty() || folder.empty() || !DirExists(folder))
        return written;
    try {
        const int count = ini.CountKeys(section);
        for (int n = 1; n <= count; ++n) {
            TShortcut shortcut;
            if (!ini.ReadShortcut(section, n, shortcut))
                continue;
            const std::string name = ShortcutFileName(shortcut.LinkName);
            if (name.empty())
                continue;
            const std::string fileName = AddBackslash(folder) + name;
            const std::string linkFolder = FolderPart(fileName);
            if (!DirExists(linkFolder) && journal != nullptr)
                journal->WillCreateFolders(linkFolder);
            if (!DirExists(linkFolder) && ForceDirs(linkFolder) && log != nullptr)
                log->LogIconCreated(linkFolder);
            if (!DirExists(linkFolder))
                continue;
            // A package path below the user section, which the desktop is to
            // start as it is, never to look up or interpret.
            const std::string target = ProgramPath(shortcut.Target, userPath);
            if (!platform::IsAbsolutePath(target) || !platform::FileExists(target))
                continue;
            try {
                CreateShortcut(shortcut, fileName, target, userPath, journal, executable, written);
                // Logged even when the file could not be written, as the
                // record of what this shortcut was meant to be.
                if (log != nullptr)
                    log->LogIconCreated(fileName);
            } catch (const std::exception&) {
                // This shortcut is lost; the others may still work.
            }
        }
    } catch (const std::exception&) {
        // Shortcuts are a convenience: their failure never stops the run.
    }
    return written;
}

} // namespace norva
