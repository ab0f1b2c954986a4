/*
 * Drives one installation from a checked plan to a final state, with a journal that decides what
 * happens to its changes. Execute opens the journal, hands it to the steps through the run context
 * and turns an ordinary exception into the state Failed. From there the caller either calls
 * RollBack, which undoes and drops the journal, or lets the object go, and the destructor settles
 * the journal as kept. The state guards the order of these calls.
 */
#include "install/InstallRun.h"

#include "config/PathUtils.h"
#include "install/SetupProtocol.h"
#include "install/TargetMark.h"
#include "platform/Account.h"
#include "platform/Machine.h"

#include <stdexcept>

namespace norva {

namespace {

void CheckPlan(const TInstallPlan& plan)
{
    const TSetupTypeTraits& traits = Traits(plan.Type);
    if (plan.Type == stNone)
        throw std::logic_error("installation run without a setup type");
    // The user phase of an added workplace writes into the common section
    // that the type does not extract.
    const bool needsCommon = traits.ExtractsCommon || traits.RegistersUser;
    if ((needsCommon && plan.CommonPath.empty()) || (traits.ExtractsUser && plan.UserPath.empty()))
        throw std::logic_error("installation run without the directories its type installs into");
}

} // namespace

// Paths that the type does not write to stay empty, even if the plan has them. The others get a
// closing separator, which InstalledFiles needs for its prefix comparison.
TJournalHeader JournalHeaderFor(const TInstallPlan& plan, const TSetupIniFile& ini)
{
    const TSetupTypeTraits& traits = Traits(plan.Type);
    TJournalHeader header;
    header.ProgramKey = plan.ProgramKey;
    header.ProgramName = plan.ProgramName;
    header.RegistryFolder = ini.ReadCommon("RegistryFolder");
    header.SetupType = plan.Type;
    // The directories the run writes into, as its claims name them.
    if (traits.ExtractsCommon || traits.RegistersUser)
        header.CommonPath = AddBackslash(plan.CommonPath);
    if (traits.ExtractsUser)
        header.UserPath = AddBackslash(plan.UserPath);
    header.Computer = platform::ComputerName();
    header.Machine = MachineNumber();
    header.User = platform::AccountLoginName();
    return header;
}

TInstallRun::TInstallRun(const TInstallPlan& plan, TRunObserver& observer, TSetupDat& archive,
                         const TSetupIniFile& ini)
    : TInstallRun(plan, observer, archive, ini, InstallSteps())
{
}

TInstallRun::TInstallRun(const TInstallPlan& plan, TRunObserver& observer, TSetupDat& archive,
                         const TSetupIniFile& ini, std::vector<TRunStep> steps)
    : plan_(plan), observer_(observer), archive_(archive), ini_(ini), steps_(std::move(steps))
{
}

TRunState TInstallRun::Execute()
{
    if (state_ != TRunState::Ready)
        throw std::logic_error("installation run started twice");
    // Checked before the state changes, so a faulty plan leaves the run Ready and no journal
    // behind.
    CheckPlan(plan_);
    state_ = TRunState::Running;
    TRunContext run(plan_, observer_, archive_, ini_);
    // The logic_error handler must come first, because the class derives from std::exception and
    // would otherwise end as Failed. When it passes through, the state stays Running and the
    // destructor leaves the journal alone.
    try {
        // Inside the try block, so a journal that cannot be started also ends the run as Failed;
        // journal_ is then null, which RollBack and the destructor allow for.
        journal_ = TRunJournal::Begin(JournalHeaderFor(plan_, ini_));
        run.Journal = journal_.get();
        RunSteps(run);
        journal_->Close(kJournalOutcomeInstalled);
        RemoveMarks();
        state_ = TRunState::Finished;
    } catch (const std::logic_error&) {
        // A fault of the program, not of the installation: not the user's to see.
        throw;
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
        state_ = TRunState::Failed;
    }
    // Whichever way the run ended, the button is offered again: on the final
    // pages it closes the program.
    if (!cancellable_)
        observer_.CancelAllowed(true);
    if (run.Log != nullptr)
        CloseSetupProtocol();
    // The context dies with this call, so its results are copied out, for a failed run too.
    userName_ = run.UserName;
    keptChangedFiles_ = run.KeptChangedFiles;
    return state_;
}

TInstallRun::~TInstallRun()
{
    // A finished run has closed its journal and a rolled-back one has dropped it. The Closed test
    // covers a failure that came after the journal was closed.
    if (state_ != TRunState::Failed || !journal_ || journal_->Closed())
        return;
    // An exception leaving a destructor would end the program.
    try {
        if (journal_->RecordedChanges())
            journal_->Close(kJournalOutcomeKept);
        else
            journal_->Discard();
        RemoveMarks();
    } catch (const std::exception&) {
        // An open journal is rolled back by the next setup instead.
    }
}

// Needs a journal object, since the targets and the folder name come from it.
void TInstallRun::RemoveMarks() const
{
    for (const std::string& target : journal_->Header().Targets())
        RemoveTargetMark(target, journal_->Folder());
}

TUndoResult TInstallRun::RollBack(const TUndoProgress& progress)
{
    if (state_ != TRunState::Failed)
        throw std::logic_error("only a failed run is rolled back");
    TUndoResult result;
    if (journal_) {
        // The undo comes before the discard because it works from the journal. If it raises, the
        // journal and the state Failed remain.
        result = UndoJournal(journal_->Folder(), journal_->Records(), progress);
        journal_->Discard();
        journal_.reset();
    }
    state_ = TRunState::RolledBack;
    return result;
}

void TInstallRun::RunSteps(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(plan_.Type);
    std::string phase;
    for (TRunStep& step : steps_) {
        // RunsFor points to a bool member of the traits, so each row tests its own flag of the
        // plan's type.
        if (step.RunsFor != nullptr && !(traits.*step.RunsFor))
            continue;
        // Only changes are reported. The flag starts as true, so with the standard steps the
        // observer first hears of it when the stale files step turns cancelling off.
        if (step.Cancellable != cancellable_) {
            cancellable_ = step.Cancellable;
            observer_.CancelAllowed(cancellable_);
        }
        // Compares the text, not the pointer, so neighbouring rows with an equal label announce
        // the phase once.
        if (step.Phase != nullptr && phase != step.Phase) {
            phase = step.Phase;
            observer_.PhaseStarted(phase);
        }
        if (step.Text != nullptr) {
            observer_.StepStarted(step.Text);
            // Lets the observer act on the new text before the step occupies the thread.
            observer_.Pump();
        }
        // An exception from the step leaves the loop here, and the remaining rows do not run.
        step.Step->Run(run);
        observer_.Pump();
    }
}

const std::string& TInstallRun::ErrorMessage() const
{
    if (state_ != TRunState::Failed && state_ != TRunState::RolledBack)
        throw std::logic_error("no failure to report: the run has not failed");
    return errorMessage_;
}

const std::string& TInstallRun::UserName() const
{
    if (state_ == TRunState::Ready || state_ == TRunState::Running)
        throw std::logic_error("the run has not ended yet");
    return userName_;
}

const std::vector<std::string>& TInstallRun::KeptChangedFiles() const
{
    // Stricter than UserName: after a rollback the list is no longer given out.
    if (state_ != TRunState::Finished && state_ != TRunState::Failed)
        throw std::logic_error("the run has not ended yet");
    return keptChangedFiles_;
}

} // namespace norva
