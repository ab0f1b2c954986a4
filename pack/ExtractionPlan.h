#pragma once

#include "pack/LzmaFileMap.h"

#include <map>
#include <string>
#include <vector>

namespace norva::pack {

// What an extraction decides of the entries from the map alone, before it
// looks at any target: a pack's test refuses the entries that extraction
// would refuse whatever the target holds. A plan is given every entry in map
// order, each after all entries before it were admitted.
// Threads: one at a time.
class ExtractionPlan {
public:
    virtual ~ExtractionPlan() = default;
    // False when extracting the entry after the ones admitted before it would
    // be refused.
    virtual bool Admit(const TLZMAFileInfo& entry) = 0;
};

// The folders and files that entries extracted one after the other make in
// an empty folder, known by their paths alone. Names are folded as
// TargetFolder looks them up, so a path means the same place whatever letter
// case it is spelled in. One key per placed entry, whatever its depth: the
// folders that entries only pass through are found as the common beginnings
// of the paths kept.
class PlannedTree {
public:
    // Places an entry at its path below the root (as PlacedPath gives it; an
    // empty path is the root, which is a folder). False, placing nothing,
    // when extraction would refuse it there: a folder on its way is a file
    // placed before, or it is a folder where a file is or a file where a
    // folder is (an entry placed below it made one). A file where a file is
    // replaces it, and a folder where a folder is stays: both are placed.
    bool Place(const std::vector<std::string>& path, bool directory);

private:
    // Folded components are joined by a zero byte, which no name holds and
    // every other byte sorts after: the paths below a folder then follow it
    // at once in the order of the keys.
    static constexpr char kSeparator = '\0';
    std::map<std::string, bool> placed_;  // path -> is a folder
};

} // namespace norva::pack
