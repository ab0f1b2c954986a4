/*
 * Finds or creates this workplace's section in the shared profiles file. The run first gets a
 * fresh identifier as its entry name, and the existing sections are scanned for the highest
 * workplace number. If the plan found a user section and a matching entry exists, that entry's
 * name replaces the identifier and the file is not written; otherwise a new section is filled in
 * under the identifier.
 */
#include "install/steps/UserEntry.h"

#include "config/IniFile.h"
#include "config/PathUtils.h"
#include "config/UniqueId.h"
#include "install/steps/ProfilesFile.h"
#include "pack/TextCase.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace norva {

namespace {

bool Enabled(const TIniFile& profiles, const std::string& section)
{
    // An entry without the value counts as enabled; anything but "1" disables it.
    return profiles.ReadString(section, "Enabled", "1") == "1";
}

// The enabled entry for this computer at the user path, else an enabled one
// at that path that no computer claims.
std::optional<std::string> ExistingEntry(const TIniFile& profiles, const std::string& computer,
                                         const std::string& userPath)
{
    const std::vector<std::string> sections = profiles.ReadSections();
    const auto atUserPath = [&](const std::string& section) {
        return Enabled(profiles, section) && pack::SameText(profiles.ReadString(section, "Path", ""), userPath);
    };
    // Two passes, so that an entry bound to this computer wins even when an unbound one stands
    // earlier in the file.
    for (const std::string& section : sections) {
        if (atUserPath(section) && pack::SameText(profiles.ReadString(section, "Computer", ""), computer))
            return section;
    }
    for (const std::string& section : sections) {
        if (atUserPath(section) && profiles.ReadString(section, "Computer", "").empty())
            return section;
    }
    return std::nullopt;
}

size_t CharacterCount(const std::string& text)
{
    // Counts code points and not bytes, so that letters stored in several bytes do not make a name
    // look longer.
    return pack::ToCodePoints(text).size();
}

} // namespace

int WorkplaceNumber(const std::string& text)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number that fits an int: "07" gives 7, while "7a", " 7", an empty
    // text and an overflowing number give 0.
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

void TUserEntryStep::Run(TRunContext& run)
{
    if (!DirExists(ProfilesFolder(run)))
        return;
    const std::string fileName = ProfilesFileName(run);
    if (!platform::FileExists(fileName) && run.Log != nullptr)
        run.Log->LogFileCreated(fileName);
    run.WillChangeFile(fileName);
    TIniFile profiles(fileName);
    run.UserEntryName = NewUniqueId(false);
    const std::string computer = ComputerName();
    // Wider than a number can be, so that the largest one still has a next.
    int64_t nextNumber = 1;
    // Disabled entries count too, and gaps are not filled: numbers 1 and 4 lead to 5. Zero and
    // negative numbers never pass the comparison.
    for (const std::string& section : profiles.ReadSections()) {
        const int number = WorkplaceNumber(profiles.ReadString(section, "Number", "0"));
        if (number >= nextNumber)
            nextNumber = int64_t{number} + 1;
    }

    const std::string userPath = run.UserPath();
    if (run.Plan.FoundSections.User) {
        if (const std::optional<std::string> found = ExistingEntry(profiles, computer, userPath)) {
            run.UserEntryName = *found;
            // A missing name reads as the run's own, which is not longer than itself, so the user
            // name then stays as it is.
            const std::string name = profiles.ReadString(*found, "Name", run.UserName);
            if (CharacterCount(name) > CharacterCount(run.UserName))
                run.UserName = name;
            return;
        }
    }
    const std::string& section = run.UserEntryName;
    profiles.WriteString(section, "Computer", computer);
    profiles.WriteString(section, "Name", run.UserName.empty() ? computer : run.UserName);
    // The precision pads to two digits: 5 is written as "05", 123 stays "123".
    profiles.WriteString(section, "Number", Format("%.2lld", static_cast<long long>(nextNumber)));
    profiles.WriteString(section, "Path", userPath);
    profiles.WriteString(section, "Enabled", "1");
}

} // namespace norva
