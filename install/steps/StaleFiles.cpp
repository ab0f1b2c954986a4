/*
 * Moves files of an earlier installation out of the way when the present package has no entry for
 * them. For each section the setup type extracts, the stored journal's file list is compared with
 * the folded paths of the archive, and the remaining files are sorted into changed ones, which
 * stay, and unchanged ones, which move to backup names. The run's own journal learns the whole
 * list before the first move.
 */
#include "install/steps/StaleFiles.h"

#include "config/PathUtils.h"
#include "install/InstallRecords.h"
#include "pack/Crc32.h"
#include "pack/EntryName.h"
#include "pack/TargetTree.h"
#include "pack/TextCase.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <set>

namespace norva {

namespace {

// The package's files of a section, by their paths below it as the file
// system compares names here.
std::set<std::string> CarriedFiles(TSetupDat& archive, bool user)
{
    std::set<std::string> carried;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i) {
        const TLZMAFileInfo& entry = *archive.FileMap().Items(i);
        std::string relative;
        if (entry.IsDirectory() || TSetupDat::SectionOf(entry, user ? "" : "c", user ? "u" : "", relative).empty())
            continue;
        std::string path;
        for (const std::string& name : pack::SplitEntryPath(relative))
            path = AddBackslash(path) + name;
        // Folded here and again at the lookup; both sides must use the same folding or a carried
        // file would count as stale.
        carried.insert(pack::FoldCase(path));
    }
    return carried;
}

void TakeStaleFiles(TRunContext& run, bool user)
{
    const std::string root = user ? run.UserPath() : run.CommonPath();
    const std::optional<TStoredJournal> previous = LatestInstallation(run.Plan.ProgramKey, root, user);
    // Without a journal a move could not be undone, so nothing is taken.
    if (!previous || run.Journal == nullptr)
        return;
    const std::string previousRoot = user ? previous->Header.UserPath : previous->Header.CommonPath;
    const std::set<std::string> carried = CarriedFiles(run.Archive, user);
    std::vector<TStaleFile> stale;
    for (const TInstalledFile& installed : InstalledFiles(*previous, user)) {
        // Cuts off the root of the earlier run, so that the rest can be placed under the present
        // one: with root "C:\Old\" (7 characters), "C:\Old\Bin\a.dll" gives "Bin\a.dll".
        const std::string relative = installed.Path.substr(previousRoot.size());
        if (!pack::IsSafeRelativePath(relative) || carried.contains(pack::FoldCase(relative)))
            continue;
        const std::string path = pack::ExistingSpelling(root, root + relative);
        const std::optional<pack::TFileSum> sum = pack::FileSum(path);
        const std::optional<platform::FileId> id = platform::IdOf(path);
        // A path that cannot be read or identified, or is not a plain file, is neither moved nor
        // reported as changed.
        if (!sum || !id || platform::KindOf(path) != platform::EntryKind::File)
            continue;
        if (*sum != pack::TFileSum{installed.Size, installed.Crc})
            run.KeptChangedFiles.push_back(path);
        else
            stale.push_back({path, id->inode, installed.Size, installed.Crc});
    }
    run.Journal->WillMoveStale(stale);
    // BackupFile wants an entry, and a stale file has none in this archive, so a default one
    // stands in.
    const TLZMAFileInfo file;
    for (const TStaleFile& gone : stale) {
        std::string backupName;
        // Only a move that produced a backup name is recorded as done; after a failed one the loop
        // goes on with the next file.
        if (TSetupDat::BackupFile(gone.Path, file, backupName) && !backupName.empty())
            run.Journal->Moved(gone.Path, backupName);
    }
}

} // namespace

void TStaleFilesStep::Run(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(run.Plan.Type);
    if (traits.ExtractsCommon)
        TakeStaleFiles(run, false);
    if (traits.ExtractsUser)
        TakeStaleFiles(run, true);
}

} // namespace norva
