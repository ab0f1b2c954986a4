#pragma once

#include "pack/ExtractionJournal.h"
#include "pack/ExtractionLog.h"
#include "pack/LzmaArchive.h"

#include <string>
#include <vector>

namespace norva {

// 65249..65251
inline constexpr const char* kExtractError = "Ошибка распаковки в файл «%s».";
inline constexpr const char* kBackupError = "Ошибка создания резервной копии существующего файла «%s».";
inline constexpr const char* kRenameError = "Ошибка переименования временного файла «%s» в постоянное имя «%s».";

// One file or folder that an extraction created, and what it replaced.
struct TBackupInfo {
    std::string FileName;
    // Where the replaced file went; empty when nothing was replaced.
    std::string BackupName;
    const TLZMAFileInfo* Entry = nullptr;
};

// The setup package's archive. Entries whose names begin with "common" form
// the common section, those beginning with "user" the user section; each
// section is installed under its own directory. Every file it replaces is
// kept beside it under a backup name, and everything it creates is recorded
// so that a failed installation can be undone.
class TSetupDat : public TLZMAArchive {
public:
    explicit TSetupDat(const std::string& fileName);

    static bool IsCommon(const TLZMAFileInfo& entry);
    static bool IsUser(const TLZMAFileInfo& entry);

    enum class TSection { None, Common, User };
    // The entry's section and its path below the section's directory: the
    // name (a folder's with a "\" at its end) without the section's prefix
    // and the character after it.
    static TSection SectionOf(const TLZMAFileInfo& entry, std::string& relative);

    // Installs the sections under their directories (native paths); an empty
    // path leaves its section out. Each file is decoded into a temporary
    // ".~~~" name first and takes its real name only when complete, so a
    // failure or a cancel never leaves a half-written file under a real name.
    // Names below the section directories are resolved without regard to
    // letter case and never through a link (see TLZMAArchive); the path left
    // after the section's prefix is checked like an entry name. Extracted
    // records the names as they were found or made.
    void ExtractSections(const std::string& commonPath, const std::string& userPath);
    // Whether an existing file may be replaced.
    virtual bool CanReplace(const std::string& fileName, const std::string& tempName);
    // Undoes the last ExtractSections, last item first: created files go and
    // their backups take their names again; created folders go once empty.
    // Failures are passed over; progress is reported as loMove.
    void RestoreBackups();

    // Moves an existing file out of the way to the first free name of
    // ".bkp", ".bk0" ... ".bkF", ".bk10" ...; true when nothing needed saving
    // (backupName then stays empty) or the move succeeded.
    static bool BackupFile(const std::string& fileName, const TLZMAFileInfo& entry, std::string& backupName);

    // Sums of the file sizes of each section.
    double CommonSize = 0;
    double UserSize = 0;
    // What the last ExtractSections created, in order; kept after a failure.
    std::vector<TBackupInfo> Extracted;
    // Receives every created file and folder while set.
    TExtractionLog* Log = nullptr;
    // While set, told what each part of the extraction will change before it
    // is changed, and each file installed after it took its name. The
    // entries are told in batches, one for all unless two files go to one
    // name: the second waits for the next batch, which begins once the
    // first has been installed, so that each batch names what its targets
    // hold when it is told.
    TExtractionJournal* Journal = nullptr;
    // Section directories that the caller made itself just before the
    // extraction (for a mark of its own): a folder entry for one of them is
    // recorded and logged as the extraction's own, as if it had made it.
    std::vector<std::string> MadeBeforehand;

    // The section directory of an entry (empty for none) and the entry's
    // path below it (a folder's with a trailing "\").
    static std::string SectionOf(const TLZMAFileInfo& entry, const std::string& commonPath,
                                 const std::string& userPath, std::string& relative);

protected:
    // A package is tested for the run's extraction of its sections too: the
    // path left after a section's prefix, the folders and files each
    // section makes under its directory, and a file that could never take
    // its name after its temporary one.
    std::unique_ptr<pack::ExtractionPlan> PlanExtraction() const override;

private:
    // The reader's report of a target that cannot be made, then 65249.
    void RefuseTarget(const TLZMAFileInfo& entry, const std::string& message, const std::string& shownTarget);
    // The same for a folder on the way; a link there is a refused name only.
    void RefusePath(const TLZMAFileInfo& entry, const pack::TargetTree::Result& found, const std::string& shownTarget);
    // relative is the entry's path below the tree's root (for messages),
    // path what extraction makes of it (PlacedPath).
    void InstallFile(const TLZMAFileInfo& entry, pack::TargetTree& tree, const std::string& relative,
                     std::vector<std::string> path);
    void InstallFolder(const TLZMAFileInfo& entry, pack::TargetTree& tree, const std::string& relative,
                       std::vector<std::string> path);
    // BackupFile within an open folder; backupName is the backup's full path.
    static bool BackupIn(pack::TargetFolder& folder, const std::string& name, std::string& backupName);
    // Tells the journal what the entries from the first on will change, as
    // far as the batch goes; answers the entry that begins the next batch.
    size_t PlanFrom(size_t first, const std::string& commonPath, const std::string& userPath);
};

// The process-wide archive over "_setup.dat" beside the program, opened on
// first use; raises kPackageMissing when the file is not there, and
// EPackageInUse (kPackageInUse) while another setup holds it. A failure
// leaves no archive: the next call tries again.
TSetupDat& GetSetupDat();
// Frees the archive at program end, before the configuration.
void ReleaseSetupDat();

} // namespace norva
