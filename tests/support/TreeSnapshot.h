#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

namespace norva::test {

// Everything below a directory that an undo must bring back: kind, bytes,
// modification time and permission bits of each file and folder, by
// relative path.
inline std::map<std::string, std::string> Snapshot(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::string description = entry.is_directory() ? "dir" : "file:" + TempDir::Read(entry.path());
        if (!entry.is_directory())
            description += " mtime:" + std::to_string(info.st_mtime);
        description += " mode:" + std::to_string(info.st_mode);
        state[fs::relative(entry.path(), root).string()] = description;
    }
    return state;
}

} // namespace norva::test
