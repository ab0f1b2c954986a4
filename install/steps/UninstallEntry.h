#pragma once

#include "install/InstallStep.h"

#include <string>

namespace norva {

// Enters the product in the machine's list of installed programs: the
// machine store's key "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\"
// + the program key gets "DisplayIcon", "DisplayName" and "UninstallString".
// Nothing is written without an uninstall command in the package or without
// a program key. Never raises: a store that refuses the values (no rights)
// is passed over.
class TUninstallEntryStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

// The Programs-menu folder's name, followed by " (<program name>)" unless it
// holds the program name already.
std::string UninstallDisplayName(const std::string& programFolder, const std::string& programName);

} // namespace norva
