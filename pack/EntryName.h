#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::pack {

// Longest name, in stored (Windows-1251) bytes, that a pack entry may carry.
inline constexpr size_t kMaxEntryNameLength = 260;

// Whether extracting an entry of this name stays inside the target directory:
// not empty, not absolute, no drive part, no ".." component; "\" and "/" both
// count as separators.
bool IsSafeEntryName(std::string_view name);
// The same for a path that is appended to a target directory: empty
// components and a leading separator do no harm there, a drive part or a
// ".." component do.
bool IsSafeRelativePath(std::string_view path);

// The folder and file names of a path ("\" or "/" separated), without empty
// and "." components.
std::vector<std::string> SplitEntryPath(std::string_view path);

// Where extraction puts an entry below its target: the folders and the name
// that `path` splits into (the entry's name itself, or what the setup
// archive's section prefix left of it). Nothing when extraction refuses the
// entry whatever the target holds: its name is not safe, the path is not,
// the path leaves a file no name of its own (a folder entry may be the
// target itself), or a name in it is longer than a file system here takes.
std::optional<std::vector<std::string>> PlacedPath(std::string_view name, std::string_view path, bool directory);

} // namespace norva::pack
