#pragma once

#include "pack/LzmaArchive.h"
#include "tools/setup-pack/ProgressLine.h"

#include <functional>
#include <memory>
#include <string>

namespace norva::setuppack {

// Opens an existing pack for reading; raises when there is none (the archive
// would otherwise create an empty one).
std::unique_ptr<TLZMAArchive> OpenExistingPack(const std::string& fileName);

// Shows progress over the total decoded size and remembers the entry being
// read, so that a failure can name it. It is the archive's progress handler
// for as long as it lives.
class EntryTracker {
public:
    EntryTracker(TLZMAArchive& archive, ProgressLine& progress);
    EntryTracker(const EntryTracker&) = delete;
    EntryTracker& operator=(const EntryTracker&) = delete;
    ~EntryTracker();

    // Runs the operation; a failure whose text names no file is raised again
    // with the name of the entry being read in front.
    void Run(const std::function<void()>& operation);

private:
    TLZMAArchive& archive_;
    std::string current_;
};

// Tests every entry with the progress line drawn, as the tracker reports
// failures; false with failed naming the first damaged entry (null when no
// entry is to blame).
bool TestEveryEntry(TLZMAArchive& archive, ProgressLine& progress, const TLZMAFileInfo*& failed);

} // namespace norva::setuppack
