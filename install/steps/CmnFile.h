#pragma once

#include "install/InstallStep.h"

namespace norva {

// Writes the user section's link to its common section: the file and
// section that "[UserCmn]" names get "CommonFolder", "Path" (the profiles
// file) and "DefaultUser" (the run's user entry name). The file is logged as
// created whether or not it was there. Nothing is done when the package
// names no file or section, or a file name that leads out of the user
// section. A refused write raises EIniFileException.
class TCmnFileStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
