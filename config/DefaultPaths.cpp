#include "config/DefaultPaths.h"

#include "config/PathUtils.h"
#include "platform/Account.h"
#include "platform/FileSystem.h"
#include "platform/MachineStore.h"

#include <optional>

namespace norva {

namespace {

std::string RememberedKey(const TSetupIniFile& ini)
{
    return RememberedPathsKey(ini.ReadCommon("RegistryFolder"));
}

} // namespace

const char* SectionValueName(bool user)
{
    return user ? "UserPath" : "CommonPath";
}

std::string RememberedPathsKey(const std::string& registryFolder)
{
    return registryFolder.empty() ? registryFolder : "Software\\" + registryFolder;
}

std::string DefaultSectionPath(const TSetupIniFile& ini, bool user)
{
    const std::string key = RememberedKey(ini);
    if (!key.empty()) {
        const std::optional<std::string> remembered = platform::ReadMachineValue(key, SectionValueName(user));
        const std::string directory = remembered ? AddBackslash(*remembered) : std::string();
        if (!directory.empty() && DirExists(directory))
            return directory;
    }
    std::string result = kProgramFilesDirectory;
    result += AddBackslash(platform::ToNativePath(ini.ReadCommon("DefaultCommonPath")));
    if (user)
        result += kNewUserDirectory;
    return result;
}

void RememberSectionPath(const TSetupIniFile& ini, bool user, const std::string& path)
{
    const std::string key = RememberedKey(ini);
    if (path.empty() || !DirExists(path) || key.empty())
        return;
    platform::WriteMachineValue(key, SectionValueName(user), path);
}

std::string DefaultProgramFolder(const TSetupIniFile& ini)
{
    return ini.ReadCommon("ProgramFolder");
}

std::string RegisteredOwner()
{
    return platform::AccountFullName();
}

} // namespace norva
