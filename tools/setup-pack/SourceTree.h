#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norva::setuppack {

struct SourceItem {
    std::string name;  // relative, "\"-separated, as the pack stores it
    std::string path;  // where it lies on disk
    bool directory = false;
    uint32_t attributes = 0;
    uint32_t dosDateTime = 0;
    uint64_t size = 0;
};

// Everything below root, each directory before its contents, names sorted so
// that the same tree always gives the same pack. The file named by skip (the
// pack being written) is left out; links to files count as those files.
// Raises norva::Exception naming the path for a directory that cannot be read,
// a link to a directory, anything that is neither a regular file nor a
// directory (FIFO, device, socket), a name holding "\", and two names in one
// directory that differ only in letter case.
std::vector<SourceItem> CollectSourceTree(const std::string& root, const std::string& skip);

} // namespace norva::setuppack
