#pragma once

#include "choices/Questions.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

// The exit codes of setup-remove.
enum TRemoveExit {
    reRemoved = 0,  // everything it meant to remove is gone (changed files kept and reported count too)
    reIncomplete = 1,  // something could not be removed; the report says what remains
    reRefused = 2,     // refused: the answer was "Нет", another setup holds the folders, nothing installed there
};

// setup-remove [--quiet] [--keep-common] [--remove-common] [DIRECTORY]
struct TRemoveCommand {
    bool Quiet = false;
    bool KeepCommon = false;
    bool RemoveCommon = false;
    // The user section; empty for the one the program lies in.
    std::string Directory;
};

// Nothing for a command line that is none (an unknown option, two
// directories, both common options).
std::optional<TRemoveCommand> ParseRemoveCommand(const std::vector<std::string>& arguments);

// Finds the installation (in the directory given, else around the program
// at self), recovers the product's runs that were cut off, asks the
// confirmation and removes the installation (install/Removal.h), telling
// the outcome. Answers the exit code.
int RunRemoval(const TRemoveCommand& command, const std::string& self, TQuestions& questions);

inline constexpr const char* kRemoveUsage =
    "setup-remove [--quiet] [--keep-common] [--remove-common] [каталог пользовательского раздела]";

} // namespace norva
