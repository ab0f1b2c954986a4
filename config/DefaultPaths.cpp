#include "config/DefaultPaths.h"

#include "config/PathUtils.h"
#include "platform/Account.h"
#include "platform/FileSystem.h"
#include "platform/MachineStore.h"

#include <optional>

namespace norva {

namespace {

const char* SectionValueName(bool user)
{
    return user ? "UserPath" : "CommonPath";
}

// The remembered directories live under a key named by the configuration;
// without that name nothing is remembered.
std::string RememberedKey(const TSetupIniFile& ini)
{
    const std::string folder = ini.ReadCommon("RegistryFolder");
    return folder.empty() ? folder : "Software\\" + folder;
}

} // namespace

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
