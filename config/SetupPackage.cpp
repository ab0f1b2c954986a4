/*
 * Locates the package files beside the running executable and owns the one shared configuration
 * object. GetSetupIni creates it on demand from a path that RequiredPackageFile has checked;
 * ReleaseSetupIni destroys it, after which references handed out earlier must not be used.
 */
#include "config/SetupPackage.h"

#include "platform/ExecutablePath.h"
#include "platform/FileSystem.h"

#include <memory>

namespace norva {

namespace {

std::unique_ptr<TSetupIniFile>& SetupIni()
{
    static std::unique_ptr<TSetupIniFile> instance;
    return instance;
}

} // namespace

std::string PackageDirectory()
{
    const std::string executable = platform::ExecutablePath();
    // Adding 1 keeps the separator; when there is none, npos + 1 wraps to 0 and the directory is
    // empty.
    return executable.substr(0, executable.find_last_of(platform::kPathSeparator) + 1);
}

std::string PackageFileName(const std::string& name)
{
    return PackageDirectory() + name;
}

std::string RequiredPackageFile(const std::string& name)
{
    std::string fileName = PackageFileName(name);
    if (!platform::FileExists(fileName))
        throw Exception(kPackageMissing);
    return fileName;
}

bool PackagePresent()
{
    return platform::FileExists(PackageFileName(kSetupDatName)) && platform::FileExists(PackageFileName(kSetupIniName));
}

std::string ReadMeFileName()
{
    return PackageFileName(kReadMeName);
}

TSetupIniFile& GetSetupIni()
{
    std::unique_ptr<TSetupIniFile>& instance = SetupIni();
    if (!instance) {
        // If this throws, the pointer stays null and the next call tries again.
        instance = std::make_unique<TSetupIniFile>(RequiredPackageFile(kSetupIniName));
    }
    return *instance;
}

void ReleaseSetupIni()
{
    SetupIni().reset();
}

} // namespace norva
