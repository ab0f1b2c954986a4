#pragma once

#include "install/InstallStep.h"

namespace norva {

// Claims the directories that the run writes into for this process, until
// it ends: a second setup started meanwhile from another copy of the package
// could otherwise work in them at the same time, or between this run's
// failure and its rollback, which would then remove what the other one
// installed. Fails with the busy message naming a directory that another
// setup holds; nothing has been written then.
class TTargetClaimStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
