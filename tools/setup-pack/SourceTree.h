#pragma once

#include "pack/LzmaArchive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norva::setuppack {

// What a tree gives a pack: its items with names relative to the root, and
// the size of all its files.
struct SourceTree {
    std::vector<TPackItem> items;
    uint64_t bytes = 0;
};

// Everything below root, each directory before its contents, names sorted so
// that the same tree always gives the same pack. The file named by skip (the
// pack being written) is left out; links to files count as those files.
// Raises norva::Exception naming the path for a directory that cannot be read,
// a link to a directory, anything that is neither a regular file nor a
// directory (FIFO, device, socket), a name holding "\", and two names in one
// directory that differ only in letter case.
SourceTree CollectSourceTree(const std::string& root, const std::string& skip);

} // namespace norva::setuppack
