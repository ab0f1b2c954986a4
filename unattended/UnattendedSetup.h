#pragma once

#include "config/SetupIniFile.h"
#include "pack/SetupDat.h"
#include "unattended/AnswerFile.h"
#include "unattended/Console.h"

#include <functional>

namespace norva {

// The exit codes of an unattended installation.
enum TUnattendedExit {
    ueInstalled = 0,
    ueRunFailed = 1,    // the run failed (and was rolled back unless the answers keep its files)
    ueRefused = 2,      // a check refused, or a question was answered "Нет"
    ueBadAnswers = 3,   // the answer file is missing, unreadable or invalid
};

// Installs from answers instead of pages: the wizard's checks and decisions
// in the wizard's order (the Paths page, the Icons page and the User page
// where the type and the package call for them), then the installation run.
// Every message goes to the console; nothing is asked. A failed run is
// rolled back at once unless the answers say otherwise. Errors the run does
// not own (a broken package, a fault of the program) are raised.
//
// cancelRequested is asked during the extraction; true cancels the run.
// The configuration and the archive are the package's; main thread only.
TUnattendedExit InstallUnattended(const TAnswers& answers, const TSetupIniFile& ini, TSetupDat& archive,
                                  TConsole& console, const std::function<bool()>& cancelRequested);

} // namespace norva
