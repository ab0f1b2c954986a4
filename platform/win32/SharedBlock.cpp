#include "platform/SharedBlock.h"

#include "platform/win32/NamedObjects.h"
#include "platform/win32/System.h"

#include <cstring>

namespace norva::platform {

// A block is a named file mapping backed by the paging file, under the name
// the family's programs give it, so that they share it; the system removes
// it with its last handle, however its holders end. Two named mutexes of
// this layer's own go with it: one serialises attaching and detaching, the
// other the work on the block. A holder that dies leaves the work mutex
// abandoned, and its next owner, told so by WAIT_ABANDONED, repairs first.
// A mutex is already a thread's own and taken again by counting, so threads
// need no lock of their own. The side area is a second mapping beside the
// block.
//
// The family's programs attach without these mutexes and count the block's
// users in its header, and they take the block for new when the count is 1
// after their own attach, so ready and leaving get kUncounted beside a
// block that was there and the caller counts in the header as they do: a
// user that dies stays counted there, which keeps nobody from the tree (the
// system drops the block with its last handle anyway), while a count that
// forgot a live family program would make the next one load the file again
// over the shared tree.
struct SharedBlock::LockState {
    HANDLE attachMutex = nullptr;
    HANDLE workMutex = nullptr;
    HANDLE blockMapping = nullptr;
    HANDLE sideMapping = nullptr;
};

namespace {

constexpr const char* kAttachSuffix = " -=- Attach";
constexpr const char* kWorkSuffix = " -=- Lock";
constexpr const char* kSideSuffix = " -=- Side";

void Close(HANDLE& handle)
{
    if (handle != nullptr)
        ::CloseHandle(handle);
    handle = nullptr;
}

// A named mapping of the paging file; created tells whether this call made it.
HANDLE CreateMapping(const std::string& name, size_t size, bool& created)
{
    const uint64_t bytes = size;
    HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, win32::NamedObjectSecurity(), PAGE_READWRITE,
                                          static_cast<DWORD>(bytes >> 32), static_cast<DWORD>(bytes & 0xFFFFFFFFu),
                                          win32::NamedObjectName(name).c_str());
    created = mapping != nullptr && ::GetLastError() != ERROR_ALREADY_EXISTS;
    return mapping;
}

// The size of a mapped view: the creator's size, rounded up to whole pages.
size_t ViewSize(const void* address)
{
    MEMORY_BASIC_INFORMATION region {};
    return ::VirtualQuery(address, &region, sizeof region) == sizeof region ? region.RegionSize : 0;
}

} // namespace

SharedBlock::SharedBlock(const std::string& name) : state_(std::make_unique<LockState>())
{
    segmentName_ = name;
    lockSegmentName_ = name + kSideSuffix;
}

SharedBlock::~SharedBlock()
{
    Detach({});
    Close(state_->attachMutex);
}

void* SharedBlock::SideArea() const
{
    return lockSegment_;
}

bool SharedBlock::LockAttachment()
{
    if (state_->attachMutex == nullptr)
        state_->attachMutex = win32::CreateNamedMutex(segmentName_ + kAttachSuffix);
    if (state_->attachMutex == nullptr)
        return false;
    // An abandoned attachment lock left nothing half made that outlives its
    // holder: a block that it was making went with its handles.
    const DWORD waited = ::WaitForSingleObject(state_->attachMutex, INFINITE);
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

void SharedBlock::UnlockAttachment()
{
    ::ReleaseMutex(state_->attachMutex);
}

SharedBlock::Attach SharedBlock::Map(size_t size, bool /*first*/)
{
    LockState& state = *state_;
    bool created = false;
    state.blockMapping = CreateMapping(segmentName_, size, created);
    if (state.blockMapping == nullptr) {
        error_ = static_cast<int>(::GetLastError());
        return Attach::OpenFailed;
    }
    bool sideCreated = false;
    state.sideMapping = CreateMapping(lockSegmentName_, kSideAreaSize, sideCreated);
    state.workMutex = win32::CreateNamedMutex(segmentName_ + kWorkSuffix);
    if (state.sideMapping == nullptr || state.workMutex == nullptr) {
        error_ = static_cast<int>(::GetLastError());
        Unmap();
        return Attach::OpenFailed;
    }
    address_ = ::MapViewOfFile(state.blockMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    lockSegment_ = ::MapViewOfFile(state.sideMapping, FILE_MAP_ALL_ACCESS, 0, 0, kSideAreaSize);
    if (address_ == nullptr || lockSegment_ == nullptr) {
        error_ = static_cast<int>(::GetLastError());
        Unmap();
        return Attach::MapFailed;
    }
    size_ = created ? size : ViewSize(address_);
    // A block made anew starts with nothing of its own beside it, whatever
    // an earlier block of the name left there.
    if (created && !sideCreated)
        std::memset(lockSegment_, 0, kSideAreaSize);
    return created ? Attach::Created : Attach::Joined;
}

void SharedBlock::Unmap()
{
    if (address_ != nullptr)
        ::UnmapViewOfFile(address_);
    if (lockSegment_ != nullptr)
        ::UnmapViewOfFile(lockSegment_);
    address_ = nullptr;
    lockSegment_ = nullptr;
    size_ = 0;
    Close(state_->blockMapping);
    Close(state_->sideMapping);
    Close(state_->workMutex);
}

SharedBlock::Attach SharedBlock::AttachBlock(size_t size, const std::function<void(Attach, int)>& ready)
{
    if (address_ != nullptr)
        return Attach::Joined;
    if (!LockAttachment()) {
        error_ = static_cast<int>(::GetLastError());
        return Attach::OpenFailed;
    }
    const Attach result = Map(size, false);
    if (result == Attach::OpenFailed || result == Attach::MapFailed) {
        UnlockAttachment();
        return result;
    }
    return FinishAttach(result, result == Attach::Created ? 1 : kUncounted, ready);
}

int SharedBlock::UsersStaying() const
{
    return kUncounted;
}

void SharedBlock::DetachLocked()
{
    Unmap();
}

void SharedBlock::RemoveAbandoned()
{
    // Nothing outlives its holders on Windows: the system removes a named
    // object with its last handle.
}

bool SharedBlock::Lock()
{
    if (address_ == nullptr)
        return false;
    const DWORD waited = ::WaitForSingleObject(state_->workMutex, INFINITE);
    // The holder died in the middle of its work: that is put right before
    // anyone goes on with the block.
    if (waited == WAIT_ABANDONED && repair_)
        repair_();
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

void SharedBlock::Unlock()
{
    ::ReleaseMutex(state_->workMutex);
}

} // namespace norva::platform
