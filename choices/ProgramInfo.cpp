#include "choices/ProgramInfo.h"

#include "config/TextUtils.h"
#include "pack/TargetTree.h"
#include "platform/FileSystem.h"

namespace norva {

namespace {

constexpr const char* kBuildWord = "сборка";

} // namespace

TProgramInfo ReadProgramInfo(const TSetupIniFile& ini)
{
    TProgramInfo info;
    info.Name = ini.ReadCommon("ProgramName");
    info.Key = ini.ProgramKey();
    info.Version = ini.ReadCommon("ProgramVersion");
    info.ZetVersion = ini.ReadCommon("ZetVersion");
    info.LaunchAfterRun = ini.ReadCommon("LaunchAfterRun");
    // Switches count only when they are exactly "1".
    info.SkipShortcuts = ini.ReadCommon("SkipShortcuts") == "1";
    info.SkipUserName = ini.ReadCommon("SkipUserName") == "1";
    return info;
}

std::string VersionText(const TProgramInfo& info)
{
    if (info.ZetVersion.empty())
        return info.Version;
    return info.ZetVersion + ", " + kBuildWord + " " + info.Version;
}

std::string FoundBuildText(const TProgramInfo& info, const std::string& foundBuild)
{
    if (foundBuild.empty() || info.ZetVersion.empty())
        return foundBuild;
    return std::string(kBuildWord) + " " + foundBuild;
}

std::string ProgramPath(const std::string& configured, const std::string& userPath)
{
    if (configured.empty() || userPath.empty())
        return {};
    // The configuration's own separators become native before the user path
    // goes in, so a folder name of the user path is never rewritten.
    std::string path = platform::ToNativePath(configured);
    ReplaceAll("%UserPath%", userPath, path);
    return pack::ExistingSpelling(userPath, path);
}

} // namespace norva
