#pragma once

#include "choices/ProgramInfo.h"
#include "choices/SetupType.h"

#include <string>

namespace norva {

// Everything the Ready page sums up.
struct TSummaryInput {
    TSetupType Type = stNone;
    std::string CommonPath;
    std::string UserPath;
    TProgramInfo Program;
    std::string FoundBuild;
    TFoundSections Found;
    bool FolderTicked = false;
    // The fields as typed: the folder counts only while its box is ticked,
    // and blanks around either name do not count.
    std::string ProgramFolder;
    bool DesktopShortcuts = false;
    bool QuickLaunchShortcuts = false;
    std::string UserName;
};

// "Да" or "Нет".
std::string YesNoText(bool flag);

// The heading block of a type, before formatting; empty for stNone.
std::string SummaryHeader(TSetupType type);

// The Ready page's text; its lines end with carriage returns.
std::string SummaryText(const TSummaryInput& input);

} // namespace norva
