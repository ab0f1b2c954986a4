#pragma once

#include "install/InstallStep.h"

namespace norva {

// Records in the user section's "Profile.pvx" which version of the product
// it holds: "Версия" under "<root>\<program key>". The file is created (and
// logged) when missing. Registry failures raise ERegistryError and leave the
// file as it was.
class TUserRegistryStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
