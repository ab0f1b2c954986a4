#include "platform/SharedBlock.h"

#include "platform/FileSystem.h"
#include "platform/RuntimeDirectory.h"
#include "platform/posix/FirstByteLock.h"
#include "platform/HashedName.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace norva::platform {

// Three kinds of lock work together. A per-block lock file carries an
// open-file-description record lock on its first byte that serialises
// attaching and detaching, and each attached user holds a lock on one byte
// of its own past the first (its slot); the kernel drops both when a process
// dies, so a crashed user neither blocks the others nor counts as alive. The
// work on an attached block is serialised by a robust process-shared mutex in
// a small segment beside the block, which costs no system call when nobody
// else holds it and is freed when its holder dies; the same segment carries
// the side area. Threads of this process that share one SharedBlock queue on
// an ordinary mutex first, so that the shared one is taken once per holder;
// the holder takes it again by counting alone.
struct SharedBlock::LockState {
    std::mutex mutex;
    std::atomic<std::thread::id> holder {};
    int depth = 0;
    off_t slot = -1;
};

namespace {

// The lock segment: the mutex, then the side area, in one page.
constexpr size_t kMutexRoom = 1024;
constexpr size_t kLockSegmentSize = kMutexRoom + SharedBlock::kSideAreaSize;
static_assert(sizeof(pthread_mutex_t) <= kMutexRoom);

constexpr off_t kFirstSlot = 1;
// More users than this on one block cannot attach.
constexpr off_t kSlotCount = 65536;

constexpr std::string_view kLockFileSuffix = ".lock";

bool SameFile(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

bool TryLockByte(int fd, short type, off_t at)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = at;
    range.l_len = 1;
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &range);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// How many slots in [first, last] other open files hold; -1 when the system
// does not say. Each answer names one held range, and the rest is asked again
// on both sides of it.
int CountHeldSlots(int fd, off_t first, off_t last)
{
    if (last < first)
        return 0;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = first;
    probe.l_len = last - first + 1;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return -1;
    if (probe.l_type == F_UNLCK)
        return 0;
    const off_t heldFirst = std::max(probe.l_start, first);
    const off_t heldLast = probe.l_len == 0 ? last : std::min(probe.l_start + probe.l_len - 1, last);
    const int before = CountHeldSlots(fd, first, heldFirst - 1);
    const int after = CountHeldSlots(fd, heldLast + 1, last);
    return before < 0 || after < 0 ? -1 : before + 1 + after;
}

int CountOtherUsers(int fd) { return CountHeldSlots(fd, kFirstSlot, kFirstSlot + kSlotCount - 1); }

// The lowest slot that nobody holds becomes this user's.
off_t TakeSlot(int fd)
{
    for (off_t slot = kFirstSlot; slot < kFirstSlot + kSlotCount; ++slot) {
        if (TryLockByte(fd, F_WRLCK, slot))
            return slot;
        if (errno != EAGAIN && errno != EACCES)
            return -1;
    }
    errno = EUSERS;
    return -1;
}

void RemoveNames(const std::string& segment, const std::string& lockSegment, const std::string& lockPath)
{
    ::shm_unlink(segment.c_str());
    ::shm_unlink(lockSegment.c_str());
    ::unlink(lockPath.c_str());
}

// Maps a segment; a new one is made with the given size, an existing one keeps its own.
void* MapSegment(const std::string& name, bool create, size_t& size, int& error)
{
    int fd;
    if (create) {
        // Nobody alive holds the block: whatever carries the name is a leftover.
        ::shm_unlink(name.c_str());
        fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error = errno;
            ::close(fd);
            ::shm_unlink(name.c_str());
            return nullptr;
        }
    } else {
        fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0)
            size = static_cast<size_t>(info.st_size);
    }
    if (fd < 0 || size == 0) {
        error = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    error = errno;
    ::close(fd);
    return address == MAP_FAILED ? MAP_FAILED : address;
}

bool InitialiseMutex(void* memory)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
    const bool done = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0
        && pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0
        && pthread_mutex_init(static_cast<pthread_mutex_t*>(memory), &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return done;
}

} // namespace

SharedBlock::SharedBlock(const std::string& name) : state_(std::make_unique<LockState>())
{
    const std::string hash = HashedName(name);
    segmentName_ = "/" + SharedNamePrefix() + hash;
    lockSegmentName_ = segmentName_ + "-lock";
    const std::string directory = RuntimeDirectory();
    if (!directory.empty())
        lockPath_ = directory + "/" + SharedNamePrefix() + hash + std::string(kLockFileSuffix);
}

SharedBlock::~SharedBlock()
{
    Detach({});
    CloseLockFile();
}

void* SharedBlock::SideArea() const
{
    return lockSegment_ != nullptr ? static_cast<char*>(lockSegment_) + kMutexRoom : nullptr;
}

bool SharedBlock::OpenLockFile()
{
    if (lockPath_.empty())
        return false;
    do {
        lockFile_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (lockFile_ < 0 && errno == EINTR);
    return lockFile_ >= 0;
}

void SharedBlock::CloseLockFile()
{
    if (lockFile_ >= 0)
        ::close(lockFile_);
    lockFile_ = -1;
    state_->slot = -1;
}

bool SharedBlock::LockAttachment()
{
    for (;;) {
        if (lockFile_ < 0 && !OpenLockFile())
            return false;
        if (!posix::SetFirstByteLock(lockFile_, F_WRLCK, true)) {
            CloseLockFile();
            return false;
        }
        // The last user removes the lock file while holding its lock; whoever
        // waited on the removed file must start over on the current one. A
        // process that is attached keeps the file alive, so it never has to.
        if (address_ != nullptr || SameFile(lockFile_, lockPath_))
            return true;
        CloseLockFile();
    }
}

void SharedBlock::UnlockAttachment()
{
    posix::SetFirstByteLock(lockFile_, F_UNLCK, false);
    if (address_ == nullptr)
        CloseLockFile();
}

SharedBlock::Attach SharedBlock::Map(size_t size, bool first)
{
    size_t lockSize = kLockSegmentSize;
    void* lockSegment = MapSegment(lockSegmentName_, first, lockSize, error_);
    if (lockSegment == nullptr)
        return Attach::OpenFailed;
    if (lockSegment == MAP_FAILED)
        return Attach::MapFailed;
    if (lockSize != kLockSegmentSize || (first && !InitialiseMutex(lockSegment))) {
        ::munmap(lockSegment, lockSize);
        error_ = EINVAL;
        return Attach::OpenFailed;
    }
    void* address = MapSegment(segmentName_, first, size, error_);
    if (address == nullptr || address == MAP_FAILED) {
        ::munmap(lockSegment, lockSize);
        return address == nullptr ? Attach::OpenFailed : Attach::MapFailed;
    }
    lockSegment_ = lockSegment;
    address_ = address;
    size_ = size;
    return first ? Attach::Created : Attach::Joined;
}

void SharedBlock::Unmap()
{
    ::munmap(address_, size_);
    ::munmap(lockSegment_, kLockSegmentSize);
    address_ = nullptr;
    lockSegment_ = nullptr;
    size_ = 0;
}

SharedBlock::Attach SharedBlock::AttachBlock(size_t size, const std::function<void(Attach, int)>& ready)
{
    static std::once_flag swept;
    std::call_once(swept, RemoveAbandoned);
    if (address_ != nullptr)
        return Attach::Joined;
    if (!LockAttachment()) {
        error_ = errno;
        return Attach::OpenFailed;
    }
    // The first live user is the one that finds no slot held by anyone else.
    const int others = CountOtherUsers(lockFile_);
    const bool first = others == 0;
    Attach result = Attach::OpenFailed;
    if (others >= 0)
        result = Map(size, first);
    else
        error_ = errno;
    if (result != Attach::OpenFailed && result != Attach::MapFailed) {
        state_->slot = TakeSlot(lockFile_);
        if (state_->slot < 0) {
            error_ = errno;
            Unmap();
            result = Attach::OpenFailed;
        }
    }
    if (result == Attach::OpenFailed || result == Attach::MapFailed) {
        if (first)
            RemoveNames(segmentName_, lockSegmentName_, lockPath_);
        UnlockAttachment();
        return result;
    }
    return FinishAttach(result, others + 1, ready);
}

int SharedBlock::UsersStaying() const
{
    return std::max(CountOtherUsers(lockFile_), 0);
}

void SharedBlock::DetachLocked()
{
    Unmap();
    TryLockByte(lockFile_, F_UNLCK, state_->slot);
    state_->slot = -1;
    if (CountOtherUsers(lockFile_) == 0)
        RemoveNames(segmentName_, lockSegmentName_, lockPath_);
}

void SharedBlock::RemoveAbandoned()
{
    const std::string directory = RuntimeDirectory();
    const std::optional<std::vector<DirectoryEntry>> entries = directory.empty() ? std::nullopt : ListDirectory(directory);
    if (!entries)
        return;
    for (const DirectoryEntry& entry : *entries) {
        if (!entry.name.ends_with(kLockFileSuffix))
            continue;
        const std::string path = directory + "/" + entry.name;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Whoever holds the first byte is attaching or detaching just now and
        // knows better; a file without any held slot belongs to nobody alive.
        if (posix::SetFirstByteLock(fd, F_WRLCK, false) && SameFile(fd, path) && CountOtherUsers(fd) == 0) {
            const std::string segment = "/" + entry.name.substr(0, entry.name.size() - kLockFileSuffix.size());
            RemoveNames(segment, segment + "-lock", path);
        }
        ::close(fd);
    }
}

bool SharedBlock::Lock()
{
    // Only this thread stores its own id here, so the answer cannot be stale.
    if (state_->holder.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        ++state_->depth;
        return true;
    }
    state_->mutex.lock();
    if (lockSegment_ != nullptr) {
        auto* shared = static_cast<pthread_mutex_t*>(lockSegment_);
        int result = pthread_mutex_lock(shared);
        // The holder died in the middle of its work: that is put right before
        // anyone goes on with the block.
        if (result == EOWNERDEAD) {
            if (repair_)
                repair_();
            result = pthread_mutex_consistent(shared);
        }
        if (result == 0) {
            state_->depth = 1;
            state_->holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
            return true;
        }
    }
    state_->mutex.unlock();
    return false;
}

void SharedBlock::Unlock()
{
    if (--state_->depth > 0)
        return;
    state_->holder.store(std::thread::id(), std::memory_order_relaxed);
    pthread_mutex_unlock(static_cast<pthread_mutex_t*>(lockSegment_));
    state_->mutex.unlock();
}

} // namespace norva::platform
