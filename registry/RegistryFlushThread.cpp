#include "registry/RegistryFlushThread.h"

#include "platform/ThreadPriority.h"
#include "registry/RegistryFileWriter.h"
#include "registry/RegistryImage.h"
#include "registry/RegistryTree.h"

#include <thread>

namespace norva {

namespace {

bool Run(const std::shared_ptr<TShareMemManager>& dataBlock, const std::string& fileName)
{
    std::string image;
    {
        // The image is taken at normal priority: a thread that holds the
        // block's lock must not wait behind every busy process on the machine
        // while other users of the registry wait for the lock.
        TShareMemManager::Guard guard(*dataBlock);
        WriteImage(RegistryTree(*dataBlock), image);
    }
    platform::LowerCurrentThreadToIdle();
    return WriteRegistryFile(fileName, image);
}

} // namespace

void TRegistryFlushThread::Start(std::shared_ptr<TShareMemManager> dataBlock, std::string fileName,
                                 std::shared_ptr<FlushTracker> tracker)
{
    {
        std::lock_guard lock(tracker->mutex);
        ++tracker->running;
    }
    try {
        std::thread([dataBlock = std::move(dataBlock), fileName = std::move(fileName), tracker]() mutable {
            bool written = false;
            try {
                written = Run(dataBlock, fileName);
            } catch (...) {
                // A flush has no one to report to; the file simply stays as it was.
            }
            dataBlock.reset();
            std::lock_guard lock(tracker->mutex);
            --tracker->running;
            tracker->failed += written ? 0 : 1;
            tracker->finished.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(tracker->mutex);
        --tracker->running;
        throw;
    }
}

bool TRegistryFlushThread::WaitFor(FlushTracker& tracker, std::chrono::milliseconds limit)
{
    std::unique_lock lock(tracker.mutex);
    return tracker.finished.wait_for(lock, limit, [&] { return tracker.running == 0; }) && tracker.failed == 0;
}

} // namespace norva
