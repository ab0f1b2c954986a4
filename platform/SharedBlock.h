#pragma once

#include <cstddef>
#include <functional>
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

    // Attaching and detaching are serialised between processes. `ready` runs
    // once the block is mapped, before any other process can attach or detach,
    // so that a creator fills the block before anyone else sees it. When it
    // throws, the attach is undone and the exception goes on. A joined block
    // keeps the size its creator gave it.
    Attach AttachBlock(size_t size, const std::function<void(Attach)>& ready);
    // `leaving` runs just before the block is unmapped, again serialised; the
    // last live user removes the block.
    void Detach(const std::function<void()>& leaving);

    // While attached: excludes other processes and other threads; a thread may
    // take it again while it holds it. A holder that dies releases it. False
    // when not attached.
    bool Lock();
    void Unlock();

    void* Address() const { return address_; }
    size_t Size() const { return size_; }
    // The system error of the last failed attach.
    int LastError() const { return error_; }

private:
    struct LockState;

    bool LockAttachment();
    void UnlockAttachment();
    bool OpenLockFile();
    void CloseLockFile();
    Attach Map(size_t size, bool first);
    void Unmap();
    void DetachLocked();

    std::string segmentName_;
    std::string mutexName_;
    std::string lockPath_;
    int lockFd_ = -1;
    void* address_ = nullptr;
    size_t size_ = 0;
    void* mutex_ = nullptr;
    int error_ = 0;
    std::unique_ptr<LockState> state_;
};

} // namespace norva::platform
