#pragma once

#include "install/InstallStep.h"

namespace norva {

// Enters this workplace in the common section's profiles file and sets the
// run's user entry name. A workplace that the path checks found installed
// at the user path keeps its entry when the file has one for this computer
// (or one not bound to any computer) at that path; its longer name then
// becomes the run's user name. Otherwise a new section, named by a unique
// identifier, gets the next workplace number. Without the "Profiles" folder
// the step does nothing. A refused write raises EIniFileException.
class TUserEntryStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

// The decimal number an entry's "Number" holds; anything else counts as 0.
int WorkplaceNumber(const std::string& text);

} // namespace norva
