#pragma once

#include "tests/support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace norva::test {

// Everything below a directory that an undo must bring back: kind, bytes,
// modification time and permission bits of each file and folder, by
// relative path.
inline std::map<std::string, std::string> Snapshot(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string description = entry.is_directory() ? "dir" : "file:" + TempDir::Read(entry.path().string());
        if (!entry.is_directory()) {
            const auto written = fs::last_write_time(entry.path()).time_since_epoch();
            description += " mtime:" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(written).count());
        }
        description += " mode:" + std::to_string(static_cast<unsigned>(entry.symlink_status().permissions()));
        state[fs::relative(entry.path(), root).generic_string()] = description;
    }
    return state;
}

} // namespace norva::test
