#pragma once

#include "config/SetupIniFile.h"
#include "install/InstallPlan.h"
#include "install/InstallStep.h"
#include "install/RunObserver.h"
#include "pack/SetupDat.h"

#include <string>
#include <vector>

namespace norva {

enum class TRunState { Ready, Running, Finished, Failed };

// The installation run: extracts the package's sections, writes the
// profiles file, the database map and the registry files, creates shortcuts
// and the uninstall entry, and remembers the directories, step by step as
// the plan's setup type asks.
//
// It stops at the first step that fails and ends Failed with that failure's
// message; everything done before stays in place, and the archive keeps its
// record of the extraction so that the caller can offer RollBackExtraction
// (install/Rollback.h). The run itself never undoes anything. A cancel that
// the observer reports during the extraction ends the run Failed with
// kCancelledByUser. The setup log is closed in both end states.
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

    // Runs every step that the plan's type calls for and answers the end
    // state, Finished or Failed; raises nothing for a failing step.
    // Requires: state Ready, a plan with a setup type and the directories
    // that type installs into. Otherwise raises std::logic_error, as it
    // passes on a std::logic_error from a step: those are faults of the
    // program, not failures of the installation.
    TRunState Execute();

    TRunState State() const { return state_; }
    // Requires: state Failed. The failure's message, as the user sees it.
    const std::string& ErrorMessage() const;
    // Requires: state Failed. The pack entry being extracted when the run
    // failed; empty when the failure came from elsewhere.
    const std::string& FailedEntry() const;
    // Requires: state Finished or Failed. The workplace's user name as the
    // run settled it (see TRunContext::UserName).
    const std::string& UserName() const;

private:
    void RunSteps(TRunContext& run);

    const TInstallPlan& plan_;
    TRunObserver& observer_;
    TSetupDat& archive_;
    const TSetupIniFile& ini_;
    std::vector<TRunStep> steps_;
    TRunState state_ = TRunState::Ready;
    // What the observer was last told about cancelling.
    bool cancellable_ = true;
    std::string errorMessage_;
    std::string failedEntry_;
    std::string userName_;
};

// The installation's steps in their order, one row each.
std::vector<TRunStep> InstallSteps();

} // namespace norva
