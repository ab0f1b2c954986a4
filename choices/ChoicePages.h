#pragma once

#include "choices/Questions.h"

#include <string>

namespace norva {

// The Icons page and the User page: what their fields mean and when they
// may be left.

// The Programs-menu folder the user chose: the name without the blanks around
// it while the folder box is ticked; empty when no folder is wanted.
std::string ProgramFolderName(bool folderTicked, const std::string& fieldText);

// Accepts the Icons page: a ticked folder box needs a name, and an existing
// menu folder of that name is reused only when the user agrees. fieldText is
// the name field as typed; blanks around it do not count. programsFolder is
// the user's menu folder; empty when it is unknown.
bool ValidateIconsPage(bool folderTicked, const std::string& fieldText, const std::string& programsFolder,
                       TQuestions& questions);

// The new workplace's user: the typed name without the blanks around it,
// else the machine's registered owner.
std::string UserNameOf(const std::string& fieldText);

// Accepts the User page when a name was typed.
bool ValidateUserPage(const std::string& fieldText, TQuestions& questions);

} // namespace norva
