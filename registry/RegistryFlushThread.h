#pragma once

#include <chrono>
#include <condition_variable>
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
    // Flushes that ended without writing the file.
    int failed = 0;
};

// Writes the registry's tree to its file on a thread of its own, at idle
// priority once the image is taken. The image is taken under the data block's
// lock, so it is the tree between two changes; the block stays attached until
// the thread is done.
// A flush that fails reports nothing: the file keeps what it had.
class TRegistryFlushThread {
public:
    static void Start(std::shared_ptr<TShareMemManager> dataBlock, std::string fileName,
                      std::shared_ptr<FlushTracker> tracker);
    // True when every flush of the tracker ended within the time and wrote its file.
    static bool WaitFor(FlushTracker& tracker, std::chrono::milliseconds limit);
};

} // namespace norva
