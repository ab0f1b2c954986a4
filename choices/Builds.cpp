#include "choices/Builds.h"

#include "choices/ProgramInfo.h"
#include "config/TextUtils.h"
#include "config/Versions.h"
#include "platform/FileSystem.h"
#include "registry/ShareRegistry.h"

#include <cmath>

namespace norva {

namespace {

// Where a common section keeps its database map.
constexpr const char* kMapFile = "Profiles/Profiles.map";
constexpr const char* kVersionKey = "%Версия%";

// The build in whole hundredths; 0 for a text that is not a decimal number.
// nearbyint rounds halves to even.
double BuildHundredths(const std::string& build)
{
    return std::nearbyint(ParseFloatLoose(build, 0) * 100);
}

} // namespace

std::string InstalledCommonBuild(const std::string& commonPath, const std::string& programKey)
{
    const std::string mapFile = commonPath + kMapFile;
    if (!platform::FileExists(mapFile))
        return {};
    try {
        TShareRegistry registry(mapFile, TShareRegistry::kDefaultSize);
        return registry.FindString(registry.RootName() + "\\" + kVersionKey, programKey).value_or("");
    } catch (const std::exception&) {
        // A damaged or foreign map means no recognisable installation.
        return {};
    }
}

std::string InstalledUserBuild(const std::string& launchAfterRun, const std::string& userPath)
{
    const std::string program = ProgramPath(launchAfterRun, userPath);
    if (program.empty() || !platform::FileExists(program))
        return {};
    return FileVersionText(program);
}

int CompareBuilds(const std::string& a, const std::string& b)
{
    const double x = BuildHundredths(a);
    const double y = BuildHundredths(b);
    if (x == 0 || y == 0) {
        const int order = a.compare(b);
        return order > 0 ? 1 : order < 0 ? -1 : 0;
    }
    // Whole hundredths: builds that differ by less than one compare equal.
    return x > y ? 1 : x < y ? -1 : 0;
}

} // namespace norva
