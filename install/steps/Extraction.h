#pragma once

#include "install/InstallStep.h"

namespace norva {

// Installs the package's sections that the setup type calls for. For a type
// that installs a user section it first makes "Bin/" there and opens the
// setup log in it, which stays open for the rest of the run.
//
// Progress goes to the observer as the entry's text and the share of all
// bytes the type extracts; each report pumps, and a cancel that the observer
// then reports stops the extraction and fails the step with
// kCancelledByUser. Whatever happens, the archive is left without progress
// handler and log. On failure the archive's record lists what was installed
// before; the failing entry's target is untouched.
class TExtractionStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
