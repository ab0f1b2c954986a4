#pragma once

#include <string>

namespace norva::pack {

// Makes sure a directory exists, creating missing parents; native path.
bool ForceDirectories(std::string path);

} // namespace norva::pack
