/*
 * Stores the installed directories for later proposals, one pass for the common section and one
 * for the user section, as the setup type's traits allow.
 */
#include "install/steps/RememberPaths.h"

#include "config/DefaultPaths.h"

namespace norva {

void TRememberPathsStep::Run(TRunContext& run)
{
    const TSetupTypeTraits& traits = Traits(run.Plan.Type);
    const std::string key = RememberedPathsKey(run.Ini.ReadCommon("RegistryFolder"));
    for (const bool user : {false, true}) {
        if (!(user ? traits.RemembersUser : traits.RemembersCommon))
            continue;
        // An empty key means no registry value to announce.
        if (!key.empty())
            run.WillSetValue(key, SectionValueName(user));
        RememberSectionPath(run.Ini, user, user ? run.UserPath() : run.CommonPath());
    }
}

} // namespace norva
