/*
 * Writes the run's registry version under the program key in the user section's profile file,
 * logging a missing file before the write can create it.
 */
#include "install/steps/UserRegistry.h"

#include "install/RegistryValue.h"
#include "platform/FileSystem.h"

namespace norva {

void TUserRegistryStep::Run(TRunContext& run)
{
    const std::string fileName = run.UserPath() + "Profile.pvx";
    if (!platform::FileExists(fileName) && run.Log != nullptr)
        run.Log->LogFileCreated(fileName);
    run.WillChangeRegistryFile(fileName);
    WriteRegistryValue(fileName, run.Plan.ProgramKey, "Версия", run.RegistryVersion());
}

} // namespace norva
