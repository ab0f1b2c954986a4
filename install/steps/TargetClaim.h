#pragma once

#include "install/InstallStep.h"

namespace norva {

// Claims the directories that the run writes into for this process, until
// it ends: a second setup started meanwhile from another copy of the package
// could otherwise work in them at the same time, or between this run's
// failure and its rollback, which would then remove what the other one
// installed. Fails with the busy message naming a directory that another
// setup holds; nothing has been written then.
//
// Claims bind this machine only, so each directory (made when missing) then
// gets the run's mark (TargetMark.h), which a setup on another workplace of a
// shared section sees: a mark of another machine or user fails the step
// with kForeignMark. A mark of this machine and user is left over from a run
// that is over (it is replaced) or was cut off (that run is rolled back
// first).
class TTargetClaimStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
