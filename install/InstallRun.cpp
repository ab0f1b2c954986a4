#include "install/InstallRun.h"

#include "config/PathUtils.h"
#include "install/SetupProtocol.h"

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
    CheckPlan(plan_);
    state_ = TRunState::Running;
    TRunContext run(plan_, observer_, archive_, ini_);
    try {
        RunSteps(run);
        state_ = TRunState::Finished;
    } catch (const std::logic_error&) {
        // A fault of the program, not of the installation: not the user's to see.
        throw;
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
        failedEntry_ = run.ExtractingEntry;
        state_ = TRunState::Failed;
    }
    // Whichever way the run ended, the button is offered again: on the final
    // pages it closes the program.
    if (!cancellable_)
        observer_.CancelAllowed(true);
    if (run.Log != nullptr)
        CloseSetupProtocol();
    userName_ = run.UserName;
    return state_;
}

void TInstallRun::RunSteps(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(plan_.Type);
    std::string phase;
    for (TRunStep& step : steps_) {
        if (step.RunsFor != nullptr && !(traits.*step.RunsFor))
            continue;
        if (step.Cancellable != cancellable_) {
            cancellable_ = step.Cancellable;
            observer_.CancelAllowed(cancellable_);
        }
        if (step.Phase != nullptr && phase != step.Phase) {
            phase = step.Phase;
            observer_.PhaseStarted(phase);
        }
        if (step.Text != nullptr) {
            observer_.StepStarted(step.Text);
            observer_.Pump();
        }
        step.Step->Run(run);
        observer_.Pump();
    }
}

const std::string& TInstallRun::ErrorMessage() const
{
    if (state_ != TRunState::Failed)
        throw std::logic_error("no failure to report: the run has not failed");
    return errorMessage_;
}

const std::string& TInstallRun::FailedEntry() const
{
    if (state_ != TRunState::Failed)
        throw std::logic_error("no failure to report: the run has not failed");
    return failedEntry_;
}

const std::string& TInstallRun::UserName() const
{
    if (state_ != TRunState::Finished && state_ != TRunState::Failed)
        throw std::logic_error("the run has not ended yet");
    return userName_;
}

} // namespace norva
