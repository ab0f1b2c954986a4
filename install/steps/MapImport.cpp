/*
 * Imports the package's text template into the database map's registry file, recording the map in
 * the log and journal before opening it.
 */
#include "install/steps/MapImport.h"

#include "install/RegistryValue.h"
#include "install/steps/ProfilesFile.h"
#include "platform/FileSystem.h"
#include "registry/ShareRegistry.h"

namespace norva {

namespace {

constexpr const char* kTemplateEntry = "common\\Profiles\\Profiles.~mp";
constexpr const char* kTemplateFile = "Profiles.~mp";

} // namespace

std::string DatabaseMapFileName(const TRunContext& run)
{
    return ProfilesFolder(run) + "Profiles.map";
}

void TMapImportStep::Run(TRunContext& run)
{
    const std::string templateFile = ProfilesFolder(run) + kTemplateFile;
    // A template left in the folder by an earlier install is not imported when this package
    // carries none.
    if (run.Archive.FileMap().Find(kTemplateEntry) == nullptr || !platform::FileExists(templateFile))
        return;
    const std::string mapFile = DatabaseMapFileName(run);
    // Tested before the map is opened and flushed, while a missing file still shows as new.
    if (!platform::FileExists(mapFile) && run.Log != nullptr)
        run.Log->LogFileCreated(mapFile);
    run.WillChangeRegistryFile(mapFile);
    TShareRegistry map(mapFile, TShareRegistry::kDefaultSize);
    if (!map.ImportText(templateFile).empty())
        FlushOrRaise(map);
}

} // namespace norva
