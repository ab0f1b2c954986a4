#pragma once

#include "config/SetupIniFile.h"
#include "install/InstallPlan.h"
#include "install/RunJournal.h"
#include "install/RunObserver.h"
#include "install/SetupProtocol.h"
#include "pack/SetupDat.h"

#include <string>
#include <vector>

namespace norva {

// What the steps of one installation run share: the plan and the package,
// the observer, the open setup log, and what earlier steps decided for
// later ones. Owned by the run; a step keeps no reference beyond its call.
struct TRunContext {
    // The user name starts as the plan's.
    TRunContext(const TInstallPlan& plan, TRunObserver& observer, TSetupDat& archive, const TSetupIniFile& ini);

    const TInstallPlan& Plan;
    TRunObserver& Observer;
    TSetupDat& Archive;
    const TSetupIniFile& Ini;

    // The run's journal; null for a run that keeps none (a step tried on its
    // own). Steps record each change in it before they make it, through the
    // calls below, which do nothing without a journal.
    TRunJournal* Journal = nullptr;
    // The setup log while one is open (runs that install a user section),
    // else null: every log entry is then left out.
    TSetupProtocol* Log = nullptr;
    // This workplace's user as the run ends up naming it: the plan's name,
    // or a longer one that an existing workplace entry holds.
    std::string UserName;
    // The profiles-file section that describes this workplace; empty until
    // the user-entry step has found or made it.
    std::string UserEntryName;
    // The target directories that the run made (for its marks) before the
    // extraction, without a separator at the end.
    std::vector<std::string> MadeTargets;
    // Files of the previous installation that an update left in place,
    // since they changed after they were installed.
    std::vector<std::string> KeptChangedFiles;

    void WillCreateFolders(const std::string& path) const;
    void WillChangeFile(const std::string& path) const;
    void WillChangeRegistryFile(const std::string& path) const;
    void WillSetValue(const std::string& key, const std::string& name) const;

    // The plan's directories, each with its separator at the end.
    std::string CommonPath() const;
    std::string UserPath() const;
    // The program version as the registry files record it.
    std::string RegistryVersion() const;
};

// A version without a "." gets ".00": 7 becomes 7.00, 7.1 stays.
std::string RegistryVersionText(const std::string& programVersion);

} // namespace norva
