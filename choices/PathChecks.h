#pragma once

#include "choices/ProgramInfo.h"
#include "choices/Questions.h"
#include "choices/SetupType.h"

#include <string>

namespace norva {

// What the Paths page's check looks at.
struct TPathCheckInput {
    TSetupType Type = stNone;
    // The fields' texts with a trailing separator added; empty stays empty.
    std::string CommonPath;
    std::string UserPath;
    TProgramInfo Program;
    // The bytes each section of the package holds.
    double CommonSize = 0;
    double UserSize = 0;
};

// What the check found: the build of an installation it met, and the
// sections the user accepted to install over.
struct TPathFindings {
    std::string FoundBuild;
    TFoundSections Sections;
};

// The check of the Paths page. It tests the directories the type needs (given,
// existing or creatable, holding an installation where one is expected,
// writable, with room for the files) and makes the user confirm installing
// over an installation or into a folder with foreign files. Every refusal is
// shown through the questions and answers false with empty findings. It may
// create the directories of a new section, and probes write access with a
// file it deletes again; a later refusal leaves such directories in place.
bool ValidatePathsPage(const TPathCheckInput& input, TQuestions& questions, TPathFindings& findings);

// Whether the user accepts installing the package's build into a directory
// that holds the found build: to update, to restore or to go back.
bool ConfirmBuild(TQuestions& questions, const std::string& directory, const std::string& foundBuild,
                  const TProgramInfo& program);

} // namespace norva
