#include "install/steps/Extraction.h"

#include "config/IniFile.h"
#include "config/PathUtils.h"
#include "install/RunTexts.h"
#include "pack/TargetTree.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <cmath>

namespace norva {

namespace {

// The archive reports to the run only while the extraction goes on.
class ArchiveHookup {
public:
    ArchiveHookup(TSetupDat& archive, TLZMAProgressEvent progress, TExtractionLog* log, TExtractionJournal* journal)
        : archive_(archive)
    {
        archive_.BytesProcessed = 0;
        archive_.OnProgress = std::move(progress);
        archive_.Log = log;
        archive_.Journal = journal;
    }
    // The directories the run made before extraction count as made by it.
    void MadeBeforehand(const std::vector<std::string>& folders) { archive_.MadeBeforehand = folders; }
    ArchiveHookup(const ArchiveHookup&) = delete;
    ArchiveHookup& operator=(const ArchiveHookup&) = delete;
    ~ArchiveHookup()
    {
        archive_.OnProgress = nullptr;
        archive_.Log = nullptr;
        archive_.Journal = nullptr;
        archive_.MadeBeforehand.clear();
    }

private:
    TSetupDat& archive_;
};

int EntryPercent(const TLZMAFileInfo& entry, int64_t position)
{
    if (entry.Size == 0)
        return 100;
    return static_cast<int>(std::llround(static_cast<double>(position) * 100.0 / static_cast<double>(entry.Size)));
}

// The log lies in the user section's "Bin" folder, found as the extraction
// finds folders: without regard to letter case, so that an older install's
// "BIN" is the one folder both use, and never through a link, which would
// carry the log outside the target.
void OpenLog(TRunContext& run, const std::string& userPath)
{
    run.WillCreateFolders(pack::ExistingSpelling(userPath, userPath + "Bin"));
    pack::TargetTree tree(userPath);
    const pack::TargetTree::Result bin = tree.Resolve({"Bin"}, true);
    if (bin.folder == nullptr)
        throw EIniFileException(Format(kIniWriteError, (userPath + "Bin" + platform::kPathSeparator + "_setup.log").c_str()));
    const std::string folder = bin.folder->Path() + platform::kPathSeparator;
    const std::string log = bin.folder->PathOf(bin.folder->Spelling("_setup.log"));
    run.WillChangeFile(log);
    run.Log = &OpenSetupProtocol(log);
    // These three open every log, whether the folders were there or not.
    run.Log->LogFolderCreated(userPath);
    run.Log->LogFolderCreated(folder);
    run.Log->LogFileCreated(log);
}

} // namespace

void TExtractionStep::Run(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(run.Plan.Type);
    const std::string commonPath = traits.ExtractsCommon ? run.CommonPath() : std::string();
    const std::string userPath = traits.ExtractsUser ? run.UserPath() : std::string();
    if (traits.ExtractsUser)
        OpenLog(run, userPath);

    TSetupDat& archive = run.Archive;
    const double requiredSize = RequiredSize(run.Plan.Type, archive.CommonSize, archive.UserSize);
    TRunObserver& observer = run.Observer;
    auto progress = [&observer, requiredSize](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo* entry,
                                              int64_t position) {
        const std::string entryText =
            entry != nullptr ? Format(kExtractingEntry, entry->Name.c_str(), EntryPercent(*entry, position)) : "";
        observer.ExtractionProgress(entryText,
                                    static_cast<int>(std::llround(sender.BytesProcessed * 100.0 / requiredSize)));
        observer.Pump();
        if (observer.CancelRequested())
            sender.Abort(kCancelledByUser);
    };
    {
        ArchiveHookup hookup(archive, progress, run.Log, run.Journal);
        // The log's folders are made before the extraction whoever made the
        // user section; only the common section is the extraction's to make.
        std::vector<std::string> made = run.MadeTargets;
        std::erase(made, StripBackslashes(userPath));
        hookup.MadeBeforehand(made);
        archive.ExtractSections(commonPath, userPath);
    }
    if (archive.Cancelled())
        throw Exception(kCancelledByUser);
}

} // namespace norva
