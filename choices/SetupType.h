#pragma once

#include "platform/Markup.h"

#include <string>
#include <vector>

namespace norva {

// What the wizard installs. The codes are stored nowhere, but they are the
// order of the Type page's list and the numbers administrators give to the
// unattended mode. Every int is a value of the type (the fixed underlying
// type), so a code from outside is checked, not undefined.
enum TSetupType : int {
    stNone = 0,          // nothing valid selected
    stFull = 1,          // a new common section and a new user section
    stCommon = 2,        // a new common section only
    stAddUser = 3,       // one more user section for an existing common section
    stUpdateCommon = 4,  // update of an existing common section
    stUpdateUser = 5,    // update of an existing user section
};

// Existing sections the Paths page found and the user accepted to install over.
struct TFoundSections {
    bool Common = false;
    bool User = false;
    bool operator==(const TFoundSections&) const = default;
};

// Everything the wizard and the run decide by the setup type alone.
struct TSetupTypeTraits {
    bool AsksCommonPath;     // the Paths page shows the common directory
    bool AsksUserPath;       // ... and the user directory
    bool NewCommon;          // the common directory is checked as a new section
    bool ExistingCommon;     // ... as an existing one
    bool NewUser;            // the user directory is checked as a new section
    bool CanShowIconsPage;   // unless the package skips shortcuts
    bool CanShowUserPage;    // unless the package skips the user name or a user section was accepted
    bool ExtractsCommon;     // the run installs the common section and builds the database map
    bool ExtractsUser;       // the run installs the user section and keeps the setup log
    bool RegistersUser;      // the run adds a workplace and writes the link file to the common section
    bool WritesUserRegistry; // the run writes the user's registry file, shortcuts and the uninstall entry
    bool RemembersCommon;    // the chosen common directory is remembered for the next run
    bool RemembersUser;      // ... and the user directory
    bool OffersLaunch;       // the Finish page may offer to start the product
};

// stNone answers all false.
const TSetupTypeTraits& Traits(TSetupType type);

// Types 1 to 5; anything else is stNone.
TSetupType SetupTypeFromCode(int code);

// The Type page's list: the index of each type's item and back. The item at
// index 3 is a separator; it and any other index give stNone.
inline constexpr int kSetupTypeSeparatorItem = 3;
TSetupType SetupTypeOfItem(int itemIndex);
// -1 for stNone.
int ItemOfSetupType(TSetupType type);

// The list's items (markup), formatted with the program name; the separator is "-".
std::vector<TMarkup> SetupTypeItems(const std::string& programName);
// The description of a type (markup), formatted with the program name.
TMarkup SetupTypeDescription(TSetupType type, const std::string& programName);

// The bytes a type extracts plus 10, so that the overall progress never
// divides by zero.
double RequiredSize(TSetupType type, double commonSize, double userSize);

} // namespace norva
