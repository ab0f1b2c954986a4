#pragma once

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

} // namespace norva::pack
