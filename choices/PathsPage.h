#pragma once

#include "choices/SetupType.h"
#include "platform/Markup.h"

#include <optional>
#include <string>

namespace norva {

// One directory panel of the Paths page as a setup type shows it.
struct TPathPanel {
    bool Shown = false;
    std::string Prompt;  // plain text
    TMarkup Tip;
    // The proposal, written into the field only when the field is empty;
    // empty when nothing is proposed.
    std::string Proposal;
};

struct TPathsPageLayout {
    TPathPanel Common;
    TPathPanel User;
};

// The directories proposed for this product (the remembered or default ones).
struct TPathProposals {
    std::string Common;
    std::string User;
};

// The Paths page for a type, with sizes shown to one decimal. Types that
// look for an existing section propose a directory only when it exists.
// Nothing for stNone: the page stays as it was.
std::optional<TPathsPageLayout> PathsPageLayout(TSetupType type, const std::string& programName,
                                                const TPathProposals& proposals, double commonSize,
                                                double userSize);

// A directory as the user typed it, in the form that the checks and the run
// take: blanks at either end dropped (a folder name would hide them from the
// user), a relative path counted from the current directory, as the
// system's own calls count it, and a trailing separator added. Empty stays
// empty.
std::string TypedDirectory(const std::string& typed);

} // namespace norva
