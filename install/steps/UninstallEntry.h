#pragma once

#include "install/InstallStep.h"

#include <string>

namespace norva {

// Enters the product in the machine's list of installed programs: the
// machine store's key "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\"
// + the program key gets "DisplayIcon", "DisplayName" and "UninstallString"
// (the InstalledCommand).
// Nothing is written without an uninstall command in the package or without
// a program key. A store that refuses the values (no rights) is passed
// over; only the journal's write error is raised.
class TUninstallEntryStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

// The uninstall command as installed: "%UserPath%" replaced by the user
// path and the program (the quoted part, else the text up to the first
// blank) spelled as the installed files are, so that the entry names a file
// that exists wherever the run put the program files; the configuration's
// "\" become "/". The quotes stay as configured, and a program path with a
// blank gets them, so that no system's command line splits it.
std::string InstalledCommand(const std::string& configured, const std::string& userPath);

// The machine-store key of a product's uninstall entry.
std::string UninstallKey(const std::string& programKey);

// The Programs-menu folder's name, followed by " (<program name>)" unless it
// holds the program name already.
std::string UninstallDisplayName(const std::string& programFolder, const std::string& programName);

} // namespace norva
