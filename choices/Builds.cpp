#include "choices/Builds.h"

#include "choices/ProgramInfo.h"
#include "config/TextUtils.h"
#include "config/Versions.h"
#include "platform/FileSystem.h"
#include "registry/ShareRegistry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace norva {

namespace {

// Where a common section keeps its database map.
constexpr const char* kMapFile = "Profiles/Profiles.map";
constexpr const char* kVersionKey = "%Версия%";
// A build of this many parts or more, each of decimal digits, is dotted.
constexpr size_t kDottedParts = 3;

// The build in whole hundredths; 0 for a text that is not a decimal number.
// nearbyint rounds halves to even.
double BuildHundredths(const std::string& build)
{
    return std::nearbyint(ParseFloatLoose(build, 0) * 100);
}

// The parts of a dotted build without their leading zeros ("0" for a part
// of zeros); nothing for any other text. Parts are kept as digit strings, so
// no part is too long to compare.
std::optional<std::vector<std::string>> DottedParts(const std::string& build)
{
    std::string text = Trim(build);
    std::replace(text.begin(), text.end(), ',', '.');
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(text.find('.', start), text.size());
        const std::string_view part = std::string_view(text).substr(start, end - start);
        if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const size_t digits = std::min(part.find_first_not_of('0'), part.size() - 1);
        parts.emplace_back(part.substr(digits));
        if (end == text.size())
            break;
        start = end + 1;
    }
    if (parts.size() < kDottedParts)
        return std::nullopt;
    return parts;
}

// Digit strings without leading zeros: the longer is the larger.
int CompareNumbers(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    const int order = a.compare(b);
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

// Part by part; a missing part counts as 0, so 5.2.1048 equals 5.2.1048.0.
int CompareDotted(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int order = CompareNumbers(i < a.size() ? a[i] : "0", i < b.size() ? b[i] : "0");
        if (order != 0)
            return order;
    }
    return 0;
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

TBuildForm BuildForm(const std::string& build)
{
    if (DottedParts(build))
        return TBuildForm::Dotted;
    return BuildHundredths(build) != 0 ? TBuildForm::Decimal : TBuildForm::Text;
}

int CompareBuilds(const std::string& a, const std::string& b)
{
    const auto dottedA = DottedParts(a);
    const auto dottedB = DottedParts(b);
    if (dottedA && dottedB)
        return CompareDotted(*dottedA, *dottedB);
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
