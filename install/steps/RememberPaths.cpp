#include "install/steps/RememberPaths.h"

#include "config/DefaultPaths.h"

namespace norva {

void TRememberPathsStep::Run(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(run.Plan.Type);
    if (traits.RemembersCommon)
        RememberSectionPath(run.Ini, false, run.CommonPath());
    if (traits.RemembersUser)
        RememberSectionPath(run.Ini, true, run.UserPath());
}

} // namespace norva
