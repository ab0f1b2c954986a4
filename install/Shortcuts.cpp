#include "install/Shortcuts.h"

#include "choices/ProgramInfo.h"
#include "config/PathUtils.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/FileSystem.h"
#include "platform/Shortcuts.h"

namespace norva {

namespace {

constexpr std::string_view kLinkExtension = ".lnk";

std::string FolderPart(const std::string& path)
{
    return path.substr(0, path.find_last_of(platform::kPathSeparator));
}

std::string WithoutLinkExtension(const std::string& name)
{
    const bool hasExtension = name.size() >= kLinkExtension.size()
                              && pack::SameText(std::string_view(name).substr(name.size() - kLinkExtension.size()),
                                                kLinkExtension);
    return hasExtension ? name.substr(0, name.size() - kLinkExtension.size()) : name;
}

} // namespace

std::string ShortcutFileName(const std::string& linkName)
{
    const std::string name = platform::ToNativePath(WithoutLinkExtension(linkName));
    if (!pack::IsSafeEntryName(name) || name.back() == platform::kPathSeparator)
        return {};
    return name + platform::kShortcutExtension;
}

std::vector<std::string> CreateGroupShortcuts(const TSetupIniFile& ini, const std::string& section,
                                              const std::string& folder, const std::string& userPath,
                                              TSetupProtocol* log, TRunJournal* journal, bool onDesktop)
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
                if (journal != nullptr)
                    journal->WillChangeFile(fileName);
                if (platform::WriteShortcut(fileName, {target, shortcut.Arguments, userPath, shortcut.Description},
                                            onDesktop))
                    written.push_back(fileName);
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
