/*
 * Reserves the directories the run will write into, in two rounds. The first claims them for this
 * process; the second, which needs a journal, leaves a mark in each that names the journal's
 * folder. A mark already present either stops the run or, when it is our own, leads to the
 * rollback of the interrupted run behind it.
 */
#include "install/steps/TargetClaim.h"

#include "config/IniFile.h"
#include "config/PathUtils.h"
#include "install/Recovery.h"
#include "install/RunTexts.h"
#include "install/TargetMark.h"
#include "platform/DirectoryClaim.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace norva {

namespace {

void Mark(TRunContext& run, const std::string& directory)
{
    run.WillCreateFolders(directory);
    const std::string markFile = directory + kMarkFileName;
    if (!DirExists(directory)) {
        if (!ForceDirs(directory))
            throw EIniFileException(Format(kIniWriteError, markFile.c_str()));
        // Only directories made by this run are listed, without the trailing separator; one that
        // existed before is not.
        run.MadeTargets.push_back(StripBackslashes(directory));
    }
    if (const std::optional<TTargetMark> found = ReadTargetMark(directory)) {
        if (!IsOwnMark(*found))
            throw Exception(Format(kForeignMark, directory.c_str(), found->Computer.c_str(), found->User.c_str(),
                                   found->Journal.c_str()));
        // The claim is ours, so the run that left it has no process any more.
        if (std::optional<TInterruptedRun> cut = InterruptedRunIn(found->Journal))
            cut->RollBack({});
        // Removed after the rollback, because the mark is what leads to the interrupted run's
        // journal.
        RemoveTargetMark(directory, found->Journal);
    }
    // Journalled before the mark is placed, so that a run cut off in between still has a record of
    // it.
    run.Journal->WillPlaceMark(directory);
    if (!PlaceTargetMark(directory, OwnMark(run.Journal->Folder())))
        throw EIniFileException(Format(kIniWriteError, markFile.c_str()));
}

} // namespace

void TTargetClaimStep::Run(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(run.Plan.Type);
    std::vector<std::string> directories;
    // An added workplace writes into the common section's profiles file.
    if (traits.ExtractsCommon || traits.RegistersUser)
        directories.push_back(run.CommonPath());
    if (traits.ExtractsUser)
        directories.push_back(run.UserPath());
    // All claims come before the first mark: if the second directory is busy, the first has not
    // been touched yet.
    for (const std::string& directory : directories) {
        if (!platform::ClaimDirectory(directory))
            throw Exception(Format(kTargetBusy, directory.c_str()));
    }
    if (run.Journal == nullptr)
        return;
    for (const std::string& directory : directories)
        Mark(run, directory);
}

} // namespace norva
