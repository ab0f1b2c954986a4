#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace norva::platform {

// A named block of memory shared by every process that attaches to the same
// name, with a lock of its own. The block lives while a live process holds it:
// a process that dies without detaching is no longer counted, and the next
// first user starts from a fresh, zeroed block instead of its leftovers.
class SharedBlock {
public:
    enum class Attach { Created, Joined, OpenFailed, MapFailed };

    explicit SharedBlock(const std::string& name);
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    ~SharedBlock();

    // Excludes other processes and other threads; a thread may take it again
    // while it holds it. False when the lock cannot be had at all.
    bool Lock();
    void Unlock();

    // Both with the lock held. A joined block keeps the size its creator gave it.
    Attach AttachBlock(size_t size);
    // Detaches; the last live user removes the block.
    void Detach();

    void* Address() const { return address_; }
    size_t Size() const { return size_; }
    // The system error of the last failed attach.
    int LastError() const { return error_; }

private:
    struct LockState;

    bool OpenLockFile();
    void CloseLockFile();

    std::string segmentName_;
    std::string lockPath_;
    int lockFd_ = -1;
    bool userMark_ = false;
    void* address_ = nullptr;
    size_t size_ = 0;
    int error_ = 0;
    std::unique_ptr<LockState> state_;
};

} // namespace norva::platform
