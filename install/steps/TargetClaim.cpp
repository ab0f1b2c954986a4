#include "install/steps/TargetClaim.h"

#include "install/RunTexts.h"
#include "platform/DirectoryClaim.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace norva {

void TTargetClaimStep::Run(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(run.Plan.Type);
    // An added workplace writes into the common section's profiles file.
    if (traits.ExtractsCommon || traits.RegistersUser) {
        if (!platform::ClaimDirectory(run.CommonPath()))
            throw Exception(Format(kTargetBusy, run.CommonPath().c_str()));
    }
    if (traits.ExtractsUser && !platform::ClaimDirectory(run.UserPath()))
        throw Exception(Format(kTargetBusy, run.UserPath().c_str()));
}

} // namespace norva
