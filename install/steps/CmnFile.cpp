#include "install/steps/CmnFile.h"

#include "config/IniFile.h"
#include "install/steps/ProfilesFile.h"
#include "pack/EntryName.h"
#include "pack/TargetTree.h"
#include "platform/FileSystem.h"

namespace norva {

void TCmnFileStep::Run(TRunContext& run)
{
    const std::string name = run.Ini.ReadUserCmn("FileName");
    const std::string section = run.Ini.ReadUserCmn("Section");
    // The name comes from the package: it must stay inside the user section.
    if (name.empty() || section.empty() || !pack::IsSafeEntryName(name))
        return;
    // Into the folder that the program files went to, however an older
    // install spelled it.
    const std::string fileName = pack::ExistingSpelling(run.UserPath(), run.UserPath() + platform::ToNativePath(name));
    if (run.Log != nullptr)
        run.Log->LogFileCreated(fileName);
    run.WillChangeFile(fileName);
    TIniFile cmn(fileName);
    cmn.WriteString(section, "CommonFolder", run.CommonPath());
    cmn.WriteString(section, "Path", ProfilesFileName(run));
    cmn.WriteString(section, "DefaultUser", run.UserEntryName);
}

} // namespace norva
