// What an extraction of the setup archive will change, worked out before it
// changes anything, for the journal of a run (TSetupDat::Journal).
#include "pack/SetupDat.h"

#include "config/PathUtils.h"
#include "pack/BackupNames.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/FileSystem.h"

#include <optional>
#include <set>

namespace norva {

namespace {

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? folder + name : folder + platform::kPathSeparator + name;
}

// Collects what the batch will create, each folder once.
class PlannedFolders {
public:
    explicit PlannedFolders(std::vector<std::string>& folders) : folders_(folders) {}

    void Add(const std::string& path)
    {
        const std::string folder = AddBackslash(path);
        if (seen_.insert(folder).second)
            folders_.push_back(folder);
    }

    // The levels of an absolute root that do not exist yet, outermost first.
    void AddMissingRoot(const std::string& root)
    {
        const std::string full = StripBackslashes(platform::FullPath(root));
        std::vector<std::string> missing;
        for (std::string level = full; !level.empty() && level != "/" && !platform::PathExists(level);
             level = level.substr(0, std::max<size_t>(level.find_last_of(platform::kPathSeparator), 1)))
            missing.push_back(level);
        for (auto level = missing.rbegin(); level != missing.rend(); ++level)
            Add(*level);
    }

private:
    std::vector<std::string>& folders_;
    std::set<std::string> seen_;
};

// The folder that the components name, as it is now or as the extraction
// will make it: its path, and the open folder when it exists. Missing levels
// are added to the plan. Nothing when the extraction will refuse the path (a
// link, a file on the way).
std::optional<std::string> PlanFolder(pack::TargetTree& tree, const std::vector<std::string>& components,
                                      pack::TargetFolder*& folder, PlannedFolders& planned)
{
    folder = nullptr;
    const pack::TargetTree::Result found = tree.Resolve(components, false);
    if (found.folder != nullptr) {
        folder = found.folder;
        return folder->Path();
    }
    if (found.problem != pack::TargetTree::Problem::Missing)
        return std::nullopt;
    std::string path = found.failedPath;
    size_t next = static_cast<size_t>(found.failedDepth + 1);
    if (found.failedDepth < 0) {
        planned.AddMissingRoot(tree.Root());
        path = tree.Root();
        next = 0;
    } else {
        planned.Add(path);
    }
    for (; next < components.size(); ++next) {
        path = Join(path, components[next]);
        planned.Add(path);
    }
    return path;
}

} // namespace

size_t TSetupDat::PlanFrom(size_t first, const std::string& commonPath, const std::string& userPath)
{
    TExtractionIntent intent;
    PlannedFolders folders(intent.Folders);
    // The targets of this batch, by name as the file system compares them here.
    std::set<std::string> targets;
    size_t next = first;
    for (; next < FileMap().Count(); ++next) {
        const TLZMAFileInfo& entry = *FileMap().Items(next);
        std::string relative;
        const std::string root = SectionOf(entry, commonPath, userPath, relative);
        // What the extraction refuses or passes over changes nothing.
        if (root.empty() || !pack::IsSafeEntryName(entry.Name) || !pack::IsSafeRelativePath(relative))
            continue;
        std::vector<std::string> path = pack::SplitEntryPath(relative);
        if (!entry.IsDirectory() && path.empty())
            continue;
        const std::string name = entry.IsDirectory() ? std::string() : path.back();
        if (!entry.IsDirectory())
            path.pop_back();
        pack::TargetFolder* folder = nullptr;
        const std::optional<std::string> folderPath = PlanFolder(TreeFor(root), path, folder, folders);
        if (!folderPath || entry.IsDirectory())
            continue;

        const std::optional<pack::TargetFolder::Existing> existing =
            folder != nullptr ? folder->Find(name) : std::nullopt;
        const std::string spelled = existing ? existing->name : name;
        TExtractionIntent::File file;
        file.Target = Join(*folderPath, spelled);
        const std::string temporary = pack::TemporaryNameOf(spelled);
        file.Temporary = Join(*folderPath, folder != nullptr ? folder->Spelling(temporary) : temporary);
        if (existing && existing->kind != platform::EntryKind::Directory) {
            if (const std::optional<platform::FileId> id = folder->Handle().IdOf(spelled))
                file.Replaced = id->inode;
        }
        file.Size = entry.Size;
        file.Crc = entry.CRC;
        if (!targets.insert(pack::FoldCase(file.Target)).second)
            break;
        intent.Files.push_back(std::move(file));
    }
    Journal->WillExtract(intent);
    return next;
}

} // namespace norva
