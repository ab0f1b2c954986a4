#pragma once

#include "config/SetupIniFile.h"
#include "install/InstallPlan.h"
#include "install/RunObserver.h"
#include "install/SetupProtocol.h"
#include "pack/SetupDat.h"

#include <string>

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

    // The setup log while one is open (runs that install a user section),
    // else null: every log entry is then left out.
    TSetupProtocol* Log = nullptr;
    // This workplace's user as the run ends up naming it: the plan's name,
    // or a longer one that an existing workplace entry holds.
    std::string UserName;
    // The profiles-file section that describes this workplace; empty until
    // the user-entry step has found or made it.
    std::string UserEntryName;
    // The pack entry the extraction is at; empty before and after it.
    std::string ExtractingEntry;

    // The plan's directories, each with its separator at the end.
    std::string CommonPath() const;
    std::string UserPath() const;
    // The program version as the registry files record it.
    std::string RegistryVersion() const;
};

// A version without a "." gets ".00": 7 becomes 7.00, 7.1 stays.
std::string RegistryVersionText(const std::string& programVersion);

} // namespace norva
