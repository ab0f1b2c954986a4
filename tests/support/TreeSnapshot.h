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
    // UTF-8 texts both ways: the library's narrow paths take the system's
    // code page on Windows.
    const auto text = [](const std::u8string& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const fs::path top = TempDir::Utf8Path(root);
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        std::string description = entry.is_directory() ? "dir" : "file:" + TempDir::Read(text(entry.path().u8string()));
        if (!entry.is_directory()) {
            const auto written = fs::last_write_time(entry.path()).time_since_epoch();
            description += " mtime:" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(written).count());
        }
        description += " mode:" + std::to_string(static_cast<unsigned>(entry.symlink_status().permissions()));
        state[text(fs::relative(entry.path(), top).generic_u8string())] = description;
    }
    return state;
}

} // namespace norva::test
