#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace norva {

class TShareMemManager;

// The flushes of one registry object that are still running. It outlives the
// object when a flush does, so that a late flush never touches a freed registry.
struct FlushTracker {
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    // The generation of the newest image that a flush of this object took.
    uint64_t newest = 0;
    // A flush ended before it could take its image.
    bool lostImage = false;
};

// Writes the registry's tree to its file on a thread of its own, at the lowest
// priority once the image is taken. The image is taken under the data block's
// lock, so it is the tree between two changes, and gets the block's next image
// generation; under the file's lock, an image older than the one the file
// holds is not written, so flushes that overtake each other never put an
// older tree over a newer one. The block stays attached until the thread is
// done. A flush that fails reports nothing: the file keeps what it had.
class TRegistryFlushThread {
public:
    static void Start(std::shared_ptr<TShareMemManager> dataBlock, std::string fileName,
                      std::shared_ptr<FlushTracker> tracker);
    // Waits up to the limit for every flush of the tracker to end. True when
    // they ended and the newest image that they took reached the file, or a
    // newer one did (from any process).
    static bool WaitFor(FlushTracker& tracker, const TShareMemManager& dataBlock, std::chrono::milliseconds limit);
};

} // namespace norva
