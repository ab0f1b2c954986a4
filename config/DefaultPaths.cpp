#include "config/DefaultPaths.h"

#include "config/PathUtils.h"
#include "platform/Account.h"
#include "platform/FileSystem.h"
#include "platform/MachineStore.h"

#include <optional>

namespace norva {

namespace {

// Where Windows keeps the program-files folder and the registered owner; the
// machine store elsewhere may hold them too.
constexpr const char* kWindowsKey = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kWindowsNtKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";

// A value the store holds and that is not empty.
std::optional<std::string> StoredText(const char* key, const char* name)
{
    std::optional<std::string> text = platform::ReadMachineValue(key, name);
    return text && !text->empty() ? text : std::nullopt;
}

// The remembered directories live under a key named by the configuration;
// without that name nothing is remembered.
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
    // An empty program-files value would make the proposal a relative path:
    // the fall-back stays then.
    std::string result = AddBackslash(StoredText(kWindowsKey, "ProgramFilesDir").value_or(kProgramFilesDirectory));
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
    // Windows records the owner when it is set up; where it records none, or
    // on a system without that record, the account's name stands in.
    return StoredText(kWindowsNtKey, "RegisteredOwner").value_or(platform::AccountFullName());
}

} // namespace norva
