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
// read, so that a failure can name it.
class EntryTracker {
public:
    EntryTracker(TLZMAArchive& archive, ProgressLine& progress);

    // Runs the operation; a failure whose text names no file is raised again
    // with the name of the entry being read in front.
    void Run(const std::function<void()>& operation);

private:
    std::string current_;
};

} // namespace norva::setuppack
