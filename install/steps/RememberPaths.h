#pragma once

#include "install/InstallStep.h"

namespace norva {

// Remembers the directories the run installed into, for the proposals of the
// next run: the common directory for the types that name one, the user
// directory for those that install a user section. Never raises.
class TRememberPathsStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
