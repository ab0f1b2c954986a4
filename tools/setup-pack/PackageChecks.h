#pragma once

#include "config/SetupIniFile.h"
#include "tools/setup-pack/PackageEntries.h"
#include "tools/setup-pack/Problems.h"

#include <string>

namespace norva::setuppack {

// The checks of a package before it ships, each problem named with its file
// and line. Errors are what the setup would trip over or pass over without a
// word; warnings what a package may do but a product rarely wants.

// The configuration, read as the setup reads it, against the package's
// entries:
// - every section and key is one the setup reads (the nearest known one is
//   named for one that is not), none stands twice or outside a section, and
//   no other line is lost;
// - values fit the reader (2047 characters) and "%UserPath%" is spelled as
//   the setup replaces it;
// - ProgramName, ProgramVersion and LaunchAfterRun are there (warnings), the
//   version has a form that compares as a build, the Boolean keys are "1",
//   "0" or empty (warnings), [UserCmn] has both of its keys or neither;
// - shortcut sections hold Shortcut_1 to Shortcut_n only, each a line of
//   quoted fields with a link name in .lnk that stays in its folder and a
//   target that, below "%UserPath%", the user section holds;
// - LaunchAfterRun and the program of UninstallCommand, below "%UserPath%",
//   are in the user section; the main program carries a build stamp, the
//   same build as ProgramVersion (warnings).
// iniPlace names the configuration in messages.
void CheckConfiguration(const TSetupIniFile& ini, const std::string& iniPlace, const PackageEntries& entries,
                        Problems& problems);

// Every entry lies in common\ or user\, and keeps a name that the setup takes
// once "common\" or "user\" is cut.
void CheckSections(const PackageEntries& entries, Problems& problems);

// The database map's template (common\Profiles\Profiles.~mp), when the
// package has one: Windows-1251 text that imports whole, every key below the
// family's root.
void CheckMapTemplate(const PackageEntries& entries, Problems& problems);

// Where the database map's template lies in a package.
inline constexpr const char* kMapTemplateEntry = "common\\Profiles\\Profiles.~mp";

} // namespace norva::setuppack
