/*
 * Writes the run's registry version into the database map when that file exists, announcing the
 * change to the run before the registry write.
 */
#include "install/steps/MapVersion.h"

#include "install/steps/MapImport.h"
#include "install/RegistryValue.h"
#include "platform/FileSystem.h"

namespace norva {

void TMapVersionStep::Run(TRunContext& run)
{
    const std::string mapFile = DatabaseMapFileName(run);
    if (!platform::FileExists(mapFile))
        return;
    run.WillChangeRegistryFile(mapFile);
    WriteRegistryValue(mapFile, "%Версия%", run.Plan.ProgramKey, run.RegistryVersion());
}

} // namespace norva
