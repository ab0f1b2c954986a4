#include "install/steps/UninstallEntry.h"

#include "config/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/MachineStore.h"

namespace norva {

namespace {

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

} // namespace

std::string UninstallDisplayName(const std::string& programFolder, const std::string& programName)
{
    if (programFolder.find(programName) != std::string::npos)
        return programFolder;
    return programFolder + Format(" (%s)", programName.c_str());
}

void TUninstallEntryStep::Run(TRunContext& run)
{
    // The package writes the command as Windows reads it: elsewhere its "\"
    // become the system's separators, while on Windows it stays as written,
    // since "/" starts the switches there.
    std::string command = run.Ini.ReadCommon("UninstallCommand");
    if (platform::kPathSeparator != '\\')
        command = platform::ToNativePath(command);
    if (command.empty() || run.Plan.ProgramKey.empty())
        return;
    ReplaceAll("%UserPath%", run.UserPath(), command);
    const std::string key = kUninstallKey + run.Plan.ProgramKey;
    const std::string displayName = UninstallDisplayName(run.Plan.ProgramFolder, run.Plan.ProgramName);
    // The store answers every failure with false; an entry it would not take
    // is not worth stopping an installation for.
    platform::WriteMachineValue(key, "DisplayIcon", command);
    platform::WriteMachineValue(key, "DisplayName", displayName);
    platform::WriteMachineValue(key, "UninstallString", command);
}

} // namespace norva
