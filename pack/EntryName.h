#pragma once

#include <string_view>

namespace norva::pack {

// Longest name, in stored (Windows-1251) bytes, that a pack entry may carry.
inline constexpr size_t kMaxEntryNameLength = 260;

// Whether extracting an entry of this name stays inside the target directory:
// not empty, not absolute, no drive part, no ".." component; "\" and "/" both
// count as separators.
bool IsSafeEntryName(std::string_view name);

} // namespace norva::pack
