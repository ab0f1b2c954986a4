#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norva {

// The raw version block (VS_VERSIONINFO) of a Windows program or library file,
// PE32 or PE32+: the first entry of the version resource type. Empty when the
// file cannot be read, is not such a file, has no version resource, or any
// structure on the way points outside the file.
std::vector<uint8_t> ReadPeVersionResource(const std::string& fileName);

} // namespace norva
