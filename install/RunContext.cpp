/*
 * Turns plan values into the forms the steps use, and forwards announced changes to the journal if
 * the run has one.
 */
#include "install/RunContext.h"

#include "config/PathUtils.h"

namespace norva {

// The four arguments are held by reference and must outlive the context; the user name is a copy.
TRunContext::TRunContext(const TInstallPlan& plan, TRunObserver& observer, TSetupDat& archive,
                         const TSetupIniFile& ini)
    : Plan(plan), Observer(observer), Archive(archive), Ini(ini), UserName(plan.UserName)
{
}

std::string TRunContext::CommonPath() const
{
    return AddBackslash(Plan.CommonPath);
}

std::string TRunContext::UserPath() const
{
    return AddBackslash(Plan.UserPath);
}

std::string TRunContext::RegistryVersion() const
{
    return RegistryVersionText(Plan.ProgramVersion);
}

void TRunContext::WillCreateFolders(const std::string& path) const
{
    if (Journal != nullptr)
        Journal->WillCreateFolders(path);
}

void TRunContext::WillChangeFile(const std::string& path) const
{
    // A failed journal write throws from here, before the step has changed the file.
    if (Journal != nullptr)
        Journal->WillChangeFile(path);
}

void TRunContext::WillChangeRegistryFile(const std::string& path) const
{
    if (Journal != nullptr)
        Journal->WillChangeRegistryFile(path);
}

void TRunContext::WillSetValue(const std::string& key, const std::string& name) const
{
    if (Journal != nullptr)
        Journal->WillSetValue(key, name);
}

std::string RegistryVersionText(const std::string& programVersion)
{
    // Any dot counts: "7." stays as it is, while an empty version becomes ".00".
    return programVersion.find('.') == std::string::npos ? programVersion + ".00" : programVersion;
}

} // namespace norva
