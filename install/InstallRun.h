#pragma once

#include "config/SetupIniFile.h"
#include "install/InstallPlan.h"
#include "install/InstallStep.h"
#include "install/JournalUndo.h"
#include "install/RunJournal.h"
#include "install/RunObserver.h"
#include "pack/SetupDat.h"

#include <memory>
#include <string>
#include <vector>

namespace norva {

enum class TRunState { Ready, Running, Finished, Failed, RolledBack };

// The installation run: extracts the package's sections, writes the
// profiles file, the database map and the registry files, creates shortcuts
// and the uninstall entry, and remembers the directories, step by step as
// the plan's setup type asks.
//
// Before it changes anything it starts a journal of the run (RunJournal.h),
// in which every step records each change before it makes it. A run that
// succeeds closes the journal as the installation's record and takes its
// marks away; a run cut off by a crash leaves an open journal, which the
// next setup rolls back (Recovery.h).
//
// It stops at the first step that fails and ends Failed with that failure's
// message; everything done before stays in place until the caller asks for
// RollBack. The run itself never undoes anything. A failed run that is not
// rolled back keeps its changes when the run object goes: its journal is
// closed as kept. A cancel that the observer reports during the extraction
// ends the run Failed with kCancelledByUser. The setup log is closed in both
// end states.
//
// The plan, observer, archive and configuration must outlive the run. UI
// thread only (or the one thread of an unattended driver): the observer's
// Pump is the only way other work gets in while the run is busy.
class TInstallRun {
public:
    // The standard steps of InstallSteps().
    TInstallRun(const TInstallPlan& plan, TRunObserver& observer, TSetupDat& archive, const TSetupIniFile& ini);
    // Given steps, for tests and drivers that need another sequence.
    TInstallRun(const TInstallPlan& plan, TRunObserver& observer, TSetupDat& archive, const TSetupIniFile& ini,
                std::vector<TRunStep> steps);
    TInstallRun(const TInstallRun&) = delete;
    TInstallRun& operator=(const TInstallRun&) = delete;
    // A failed run that was not rolled back keeps its changes: its journal
    // is closed as kept and its marks go. Never raises.
    ~TInstallRun();

    // Runs every step that the plan's type calls for and answers the end
    // state, Finished or Failed; raises nothing for a failing step.
    // Requires: state Ready, a plan with a setup type and the directories
    // that type installs into. Otherwise raises std::logic_error, as it
    // passes on a std::logic_error from a step: those are faults of the
    // program, not failures of the installation.
    TRunState Execute();

    TRunState State() const { return state_; }
    // Requires: state Failed or RolledBack. The failure's message, as the
    // user sees it.
    const std::string& ErrorMessage() const;
    // Requires: state Finished, Failed or RolledBack. The workplace's user
    // name as the run settled it (see TRunContext::UserName).
    const std::string& UserName() const;
    // Requires: state Finished or Failed. Files an update left in place
    // although the new build no longer carries them, because they changed
    // after they were installed.
    const std::vector<std::string>& KeptChangedFiles() const;

    // Requires: state Failed. Undoes every change the run made, newest first
    // (UndoJournal), then removes its journal; the state becomes
    // RolledBack. The progress callback hears of each change put back; the
    // result says whether anything needed undoing.
    TUndoResult RollBack(const TUndoProgress& progress);

private:
    void RunSteps(TRunContext& run);
    void RemoveMarks() const;

    const TInstallPlan& plan_;
    TRunObserver& observer_;
    TSetupDat& archive_;
    const TSetupIniFile& ini_;
    std::vector<TRunStep> steps_;
    TRunState state_ = TRunState::Ready;
    // What the observer was last told about cancelling.
    bool cancellable_ = true;
    std::string errorMessage_;
    std::string userName_;
    std::vector<std::string> keptChangedFiles_;
    std::unique_ptr<TRunJournal> journal_;
};

// The journal's first record for a run of the plan.
TJournalHeader JournalHeaderFor(const TInstallPlan& plan, const TSetupIniFile& ini);

// The installation's steps in their order, one row each.
std::vector<TRunStep> InstallSteps();

} // namespace norva
