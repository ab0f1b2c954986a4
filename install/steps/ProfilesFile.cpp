/*
 * Supplies the profiles folder and file names under the common path, and makes sure both are there
 * with an administrator password. Folder and file are each announced to the run before they are
 * touched.
 */
#include "install/steps/ProfilesFile.h"

#include "config/IniFile.h"
#include "config/PathUtils.h"
#include "platform/FileSystem.h"

namespace norva {

std::string ProfilesFolder(const TRunContext& run)
{
    return run.CommonPath() + "Profiles" + platform::kPathSeparator;
}

std::string ProfilesFileName(const TRunContext& run)
{
    return ProfilesFolder(run) + "Profiles.ini";
}

void TProfilesFileStep::Run(TRunContext& run)
{
    const std::string folder = ProfilesFolder(run);
    if (!DirExists(folder)) {
        run.WillCreateFolders(folder);
        ForceDirs(folder);
        if (run.Log != nullptr)
            run.Log->LogFolderCreated(folder);
    }
    const std::string fileName = ProfilesFileName(run);
    // Tested before the ini object can write the file; afterwards a new file would look like an
    // old one.
    if (!platform::FileExists(fileName) && run.Log != nullptr)
        run.Log->LogFileCreated(fileName);
    run.WillChangeFile(fileName);
    TIniFile profiles(fileName);
    if (!profiles.ValueExists("admin", "Password"))
        profiles.WriteString("admin", "Password", run.Plan.AdminPassword);
}

} // namespace norva
