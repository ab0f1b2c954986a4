#pragma once

#include <string>

namespace norva {

// Whether a pack name ("\"-separated, a directory with a trailing "\")
// matches a file mask. "*.*" matches everything; otherwise directory part,
// base name and extension are matched separately, letter case ignored, and a
// directory in the mask selects its whole subtree. A mask part that is not
// well formed raises "'%s' - неверная маска в позиции %d".
bool MatchesFileMask(const std::string& name, const std::string& mask);

// The single-pattern match: "*" any run, "?" one character, "[a-z]" or
// "[!x]" one character of (or not of) a set; letter case ignored.
bool MatchesMask(const std::string& text, const std::string& mask);

} // namespace norva
