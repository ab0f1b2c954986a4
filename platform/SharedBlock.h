#pragma once

#include "platform/NativeHandle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace norva::platform {

// A named block of memory shared by every process that attaches to the same
// name, with a lock of its own and a small side area beside it. The block
// lives while a live process holds it: a process that dies without detaching
// is no longer counted, and the next first user starts from a fresh, zeroed
// block instead of its leftovers.
class SharedBlock {
public:
    enum class Attach { Created, Joined, OpenFailed, MapFailed };

    // Bytes beside the block for its owner's bookkeeping, outside the block's
    // own layout; zero in a new block, shared like the block.
    static constexpr size_t kSideAreaSize = 3072;

    explicit SharedBlock(const std::string& name);
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    ~SharedBlock();

    // The number of users where the system cannot tell it: on Windows, where
    // the product family's programs map the same blocks by name without this
    // layer and count their users in the block itself, a joining or leaving
    // user is told kUncounted and counts there as they do.
    static constexpr int kUncounted = -1;

    // Attaching and detaching are serialised between processes. `ready` runs
    // once the block is mapped, before any other process can attach or detach,
    // with the number of live users counting this one (1 for its creator,
    // else kUncounted on Windows), so that a creator fills the block before
    // anyone else sees it. When it throws, the attach is undone and the
    // exception goes on. A joined block keeps the size its creator gave it
    // (on Windows rounded up to whole pages).
    Attach AttachBlock(size_t size, const std::function<void(Attach, int liveUsers)>& ready);
    // `leaving` runs just before the block is unmapped, again serialised, with
    // the number of live users that stay (kUncounted on Windows); the last
    // live user removes the block.
    void Detach(const std::function<void(int liveUsers)>& leaving);

    // Runs while the lock is held, before the lock is granted to its caller,
    // whenever the previous holder died holding it, so that the work it left
    // half done can be undone first. It must not throw. Set it before
    // attaching.
    void SetRepair(std::function<void()> repair) { repair_ = std::move(repair); }

    // While attached: excludes other processes and other threads; a thread may
    // take it again while it holds it. A holder that dies releases it (on
    // Windows a thread that ends holding it too). False when not attached.
    bool Lock();
    void Unlock();

    void* Address() const { return address_; }
    size_t Size() const { return size_; }
    // kSideAreaSize bytes; null while not attached.
    void* SideArea() const;
    // The system error of the last failed attach.
    int LastError() const { return error_; }

    // Removes the blocks of this user that nobody alive holds any more: those
    // whose last user died. Blocks that are being attached or detached just
    // now are left alone. The first attach of each process does this once.
    static void RemoveAbandoned();

private:
    struct LockState;

    bool LockAttachment();
    void UnlockAttachment();
    // Requires: the attachment lock, a mapped block. Runs ready, undoes the
    // attach when it throws, and lets the attachment lock go.
    Attach FinishAttach(Attach result, int liveUsers, const std::function<void(Attach, int)>& ready);
    // The live users that stay when this one leaves, or kUncounted.
    int UsersStaying() const;
    bool OpenLockFile();
    void CloseLockFile();
    Attach Map(size_t size, bool first);
    void Unmap();
    void DetachLocked();

    std::string segmentName_;
    std::string lockSegmentName_;
    std::string lockPath_;
    NativeHandle lockFile_ = kNoHandle;
    void* address_ = nullptr;
    size_t size_ = 0;
    void* lockSegment_ = nullptr;
    int error_ = 0;
    std::function<void()> repair_;
    std::unique_ptr<LockState> state_;
};

} // namespace norva::platform
