#pragma once

#include "install/InstallStep.h"

namespace norva {

// Fills the common section's database map from the package's template
// "common\Profiles\Profiles.~mp", which the extraction put beside the
// profiles file: what the template names is created or overwritten, the
// rest of the map stays. Skipped when the package or the folder lacks the
// template. Registry failures (a map file that is no registry file, a bad
// key name) raise ERegistryError; the map file is then as it was.
class TMapImportStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

// The common section's database map.
std::string DatabaseMapFileName(const TRunContext& run);

} // namespace norva
