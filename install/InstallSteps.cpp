/*
 * Builds the table that TInstallRun::RunSteps works through from top to bottom. Each row ties a
 * new step object to the trait that selects it, its labels and its cancel flag. The order matters:
 * the targets are claimed before extraction writes into them, and the paths are remembered only
 * when all the steps before have succeeded.
 */
#include "install/InstallRun.h"
#include "install/RunTexts.h"
#include "install/steps/CmnFile.h"
#include "install/steps/Extraction.h"
#include "install/steps/MapImport.h"
#include "install/steps/MapVersion.h"
#include "install/steps/ProfilesFile.h"
#include "install/steps/RememberPaths.h"
#include "install/steps/ShortcutGroups.h"
#include "install/steps/StaleFiles.h"
#include "install/steps/TargetClaim.h"
#include "install/steps/UninstallEntry.h"
#include "install/steps/UserEntry.h"
#include "install/steps/UserRegistry.h"

namespace norva {

namespace {

// Steps are built without arguments; what they need reaches them through the run context. A row
// cannot be cancelled unless it asks for it.
template <typename Step>
TRunStep Row(bool TSetupTypeTraits::*runsFor, const char* phase, const char* text, bool cancellable = false)
{
    return TRunStep{runsFor, phase, text, cancellable, std::make_unique<Step>()};
}

} // namespace

std::vector<TRunStep> InstallSteps()
{
    using T = TSetupTypeTraits;
    // Filled row by row because a row owns its step through a unique_ptr and cannot be copied out
    // of an initializer list.
    std::vector<TRunStep> steps;
    // Only the extraction can be cancelled; from the first file written
    // after it the installation goes through to its end or its failure.
    steps.push_back(Row<TTargetClaimStep>(nullptr, nullptr, nullptr, true));
    steps.push_back(Row<TExtractionStep>(nullptr, kPhaseExtraction, nullptr, true));
    // Repeats the extraction label, so no new phase is announced, but cancelling ends here.
    steps.push_back(Row<TStaleFilesStep>(nullptr, kPhaseExtraction, nullptr));
    steps.push_back(Row<TProfilesFileStep>(&T::ExtractsCommon, kPhaseDatabaseMap, kStepProfilesFile));
    steps.push_back(Row<TMapImportStep>(&T::ExtractsCommon, kPhaseDatabaseMap, kStepDatabaseMap));
    steps.push_back(Row<TMapVersionStep>(&T::ExtractsCommon, kPhaseDatabaseMap, nullptr));
    steps.push_back(Row<TUserEntryStep>(&T::RegistersUser, kPhaseUserRegistration, kStepUserEntry));
    steps.push_back(Row<TCmnFileStep>(&T::RegistersUser, kPhaseUserRegistration, kStepCmnFile));
    steps.push_back(Row<TUserRegistryStep>(&T::WritesUserRegistry, kPhaseUserRegistration, kStepUserRegistry));
    steps.push_back(Row<TShortcutGroupsStep>(&T::WritesUserRegistry, kPhaseUserRegistration, kStepShortcuts));
    steps.push_back(Row<TUninstallEntryStep>(&T::WritesUserRegistry, kPhaseUserRegistration, nullptr));
    // Runs for every type and, without a label, leaves the last phase showing.
    steps.push_back(Row<TRememberPathsStep>(nullptr, nullptr, nullptr));
    return steps;
}

} // namespace norva
