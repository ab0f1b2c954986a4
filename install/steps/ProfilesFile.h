#pragma once

#include "install/InstallStep.h"

namespace norva {

// Makes sure the common section has "Profiles/Profiles.ini" with an
// administrator entry: creates the folder when missing and writes the plan's
// administrator password only where the file holds no "Password" yet (an
// empty one counts). Logs the folder and the file when it makes them.
// A refused write raises EIniFileException and leaves the file as it was.
class TProfilesFileStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

// The common section's profiles folder and file, for the steps that use them.
std::string ProfilesFolder(const TRunContext& run);
std::string ProfilesFileName(const TRunContext& run);

} // namespace norva
