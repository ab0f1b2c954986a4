#pragma once

#include "install/InstallStep.h"

namespace norva {

// Records in the database map which version of the product the common
// section now holds: the value named by the program key under
// "<root>\%Версия%". Skipped when there is no map file. Registry failures
// (for instance a program key the registry cannot take as a name) raise
// ERegistryError and leave the map file as it was.
class TMapVersionStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
