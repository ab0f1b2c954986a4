#include "registry/RegistryFlushThread.h"

#include "platform/ThreadPriority.h"
#include "registry/RegistryFileWriter.h"
#include "registry/RegistryImage.h"
#include "registry/RegistryTree.h"

#include <algorithm>
#include <thread>

namespace norva {

namespace {

void Run(const std::shared_ptr<TShareMemManager>& dataBlock, const std::string& fileName, FlushTracker& tracker,
         bool& imageTaken)
{
    std::string image;
    uint64_t generation = 0;
    {
        // The image is taken at normal priority: a thread that holds the
        // block's lock must not wait behind every busy process on the machine
        // while other users of the registry wait for the lock.
        TShareMemManager::Guard guard(*dataBlock);
        WriteImage(RegistryTree(*dataBlock), image);
        generation = dataBlock->NextImageGeneration();
    }
    {
        std::lock_guard lock(tracker.mutex);
        tracker.newest = std::max(tracker.newest, generation);
    }
    imageTaken = true;
    platform::LowerCurrentThreadPriority();
    // Only the holder of the file's lock touches the written generation.
    uint64_t before = 0;
    const ImageAge age {[&] { return dataBlock->WrittenImageGeneration() >= generation; },
                        [&] {
                            before = dataBlock->WrittenImageGeneration();
                            dataBlock->SetWrittenImageGeneration(generation);
                        },
                        [&] { dataBlock->SetWrittenImageGeneration(before); }};
    WriteRegistryFile(fileName, image, kFlushLockWaitMs, age);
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
            bool imageTaken = false;
            try {
                Run(dataBlock, fileName, *tracker, imageTaken);
            } catch (...) {
                // A flush has no one to report to; the file simply stays as it was.
            }
            dataBlock.reset();
            std::lock_guard lock(tracker->mutex);
            --tracker->running;
            tracker->lostImage = tracker->lostImage || !imageTaken;
            tracker->finished.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(tracker->mutex);
        --tracker->running;
        throw;
    }
}

bool TRegistryFlushThread::WaitFor(FlushTracker& tracker, const TShareMemManager& dataBlock,
                                   std::chrono::milliseconds limit)
{
    std::unique_lock lock(tracker.mutex);
    return tracker.finished.wait_for(lock, limit, [&] { return tracker.running == 0; }) && !tracker.lostImage
        && dataBlock.WrittenImageGeneration() >= tracker.newest;
}

} // namespace norva
