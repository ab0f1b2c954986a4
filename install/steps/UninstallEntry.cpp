#include "install/steps/UninstallEntry.h"

#include "choices/ProgramInfo.h"
#include "config/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/MachineStore.h"

namespace norva {

namespace {

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

} // namespace

std::string UninstallKey(const std::string& programKey)
{
    return kUninstallKey + programKey;
}

std::string UninstallDisplayName(const std::string& programFolder, const std::string& programName)
{
    if (programFolder.find(programName) != std::string::npos)
        return programFolder;
    return programFolder + Format(" (%s)", programName.c_str());
}

std::string InstalledCommand(const std::string& configured, const std::string& userPath)
{
    // The program is the quoted part, or the text up to the first blank; it
    // is split off before the user path, which may hold blanks, goes in.
    const bool quoted = configured.starts_with('"');
    const size_t end = quoted ? configured.find('"', 1) : configured.find(' ');
    const std::string program = quoted ? configured.substr(1, end == std::string::npos ? end : end - 1)
                                       : configured.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : configured.substr(end + (quoted ? 1 : 0));
    std::string path = ProgramPath(program, userPath);
    if (path.empty())
        path = platform::ToNativePath(program);
    // A path with a blank goes in quotes even where the configuration had
    // none (an ini file's reader drops quotes around a whole value): Windows
    // would start "C:\Program.exe" for C:\Program Files\...\Remove.exe.
    if (quoted || path.find(' ') != std::string::npos)
        path = "\"" + path + "\"";
    // The package writes the arguments as Windows reads them: elsewhere
    // their "\" become the system's separators, while on Windows they stay
    // as written, since "/" starts the switches there.
    std::string arguments = platform::kPathSeparator != '\\' ? platform::ToNativePath(rest) : rest;
    ReplaceAll("%UserPath%", userPath, arguments);
    return path + arguments;
}

void TUninstallEntryStep::Run(TRunContext& run)
{
    const std::string configured = run.Ini.ReadCommon("UninstallCommand");
    if (configured.empty() || run.Plan.ProgramKey.empty())
        return;
    const std::string command = InstalledCommand(configured, run.UserPath());
    const std::string key = UninstallKey(run.Plan.ProgramKey);
    const std::string displayName = UninstallDisplayName(run.Plan.ProgramFolder, run.Plan.ProgramName);
    for (const char* name : {"DisplayIcon", "DisplayName", "UninstallString"})
        run.WillSetValue(key, name);
    // The store answers every failure with false; an entry it would not take
    // is not worth stopping an installation for.
    platform::WriteMachineValue(key, "DisplayIcon", command);
    platform::WriteMachineValue(key, "DisplayName", displayName);
    platform::WriteMachineValue(key, "UninstallString", command);
}

} // namespace norva
