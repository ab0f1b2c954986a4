#include "platform/SharedBlock.h"

#include "platform/RuntimeDirectory.h"
#include "platform/posix/FirstByteLock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::platform {

// Three locks work together. A per-block lock file carries an
// open-file-description record lock that serialises attaching and detaching,
// and a flock that marks every attached process; the kernel drops both when a
// process dies, so a crashed user neither blocks the others nor counts as
// alive. The work on an attached block is serialised by a robust
// process-shared mutex in a small segment beside the block, which costs no
// system call when nobody else holds it and is freed when its holder dies.
// Threads of this process that share one SharedBlock queue on an ordinary
// mutex first, so that the shared one is taken once per holder.
struct SharedBlock::LockState {
    std::recursive_mutex mutex;
    int depth = 0;
};

namespace {

// System names are short and may not hold '/', so the block's name is hashed.
std::string HashedName(const std::string& name)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool SameFile(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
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
    mutexName_ = segmentName_ + "-lock";
    const std::string directory = RuntimeDirectory();
    if (!directory.empty())
        lockPath_ = directory + "/" + SharedNamePrefix() + hash + ".lock";
}

SharedBlock::~SharedBlock()
{
    Detach({});
    CloseLockFile();
}

bool SharedBlock::OpenLockFile()
{
    if (lockPath_.empty())
        return false;
    do {
        lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (lockFd_ < 0 && errno == EINTR);
    return lockFd_ >= 0;
}

void SharedBlock::CloseLockFile()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

bool SharedBlock::LockAttachment()
{
    for (;;) {
        if (lockFd_ < 0 && !OpenLockFile())
            return false;
        if (!posix::SetFirstByteLock(lockFd_, F_WRLCK, true)) {
            CloseLockFile();
            return false;
        }
        // The last user removes the lock file while holding its lock; whoever
        // waited on the removed file must start over on the current one. A
        // process that is attached keeps the file alive, so it never has to.
        if (address_ != nullptr || SameFile(lockFd_, lockPath_))
            return true;
        CloseLockFile();
    }
}

void SharedBlock::UnlockAttachment()
{
    posix::SetFirstByteLock(lockFd_, F_UNLCK, false);
    if (address_ == nullptr)
        CloseLockFile();
}

SharedBlock::Attach SharedBlock::Map(size_t size, bool first)
{
    size_t mutexSize = sizeof(pthread_mutex_t);
    void* mutex = MapSegment(mutexName_, first, mutexSize, error_);
    if (mutex == nullptr)
        return Attach::OpenFailed;
    if (mutex == MAP_FAILED)
        return Attach::MapFailed;
    if (mutexSize < sizeof(pthread_mutex_t) || (first && !InitialiseMutex(mutex))) {
        ::munmap(mutex, mutexSize);
        error_ = EINVAL;
        return Attach::OpenFailed;
    }
    void* address = MapSegment(segmentName_, first, size, error_);
    if (address == nullptr || address == MAP_FAILED) {
        ::munmap(mutex, mutexSize);
        return address == nullptr ? Attach::OpenFailed : Attach::MapFailed;
    }
    mutex_ = mutex;
    address_ = address;
    size_ = size;
    return first ? Attach::Created : Attach::Joined;
}

void SharedBlock::Unmap()
{
    ::munmap(address_, size_);
    ::munmap(mutex_, sizeof(pthread_mutex_t));
    address_ = nullptr;
    mutex_ = nullptr;
    size_ = 0;
}

SharedBlock::Attach SharedBlock::AttachBlock(size_t size, const std::function<void(Attach)>& ready)
{
    if (address_ != nullptr)
        return Attach::Joined;
    if (!LockAttachment()) {
        error_ = errno;
        return Attach::OpenFailed;
    }
    // The first live user is the one that finds nobody else holding the mark.
    const bool first = ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    Attach result = Attach::OpenFailed;
    if (first || errno == EWOULDBLOCK)
        result = Map(size, first);
    else
        error_ = errno;
    if (result == Attach::OpenFailed || result == Attach::MapFailed) {
        if (first) {
            ::shm_unlink(segmentName_.c_str());
            ::shm_unlink(mutexName_.c_str());
            ::flock(lockFd_, LOCK_UN);
        }
        UnlockAttachment();
        return result;
    }
    ::flock(lockFd_, LOCK_SH);
    try {
        if (ready)
            ready(result);
    } catch (...) {
        // Still under the attachment lock: nobody can have joined the half-made block.
        DetachLocked();
        UnlockAttachment();
        throw;
    }
    UnlockAttachment();
    return result;
}

void SharedBlock::Detach(const std::function<void()>& leaving)
{
    if (address_ == nullptr || !LockAttachment())
        return;
    if (leaving)
        leaving();
    DetachLocked();
    UnlockAttachment();
}

void SharedBlock::DetachLocked()
{
    Unmap();
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        ::shm_unlink(segmentName_.c_str());
        ::shm_unlink(mutexName_.c_str());
        ::unlink(lockPath_.c_str());
    }
    ::flock(lockFd_, LOCK_UN);
}

bool SharedBlock::Lock()
{
    state_->mutex.lock();
    if (state_->depth++ > 0)
        return true;
    if (mutex_ != nullptr) {
        auto* shared = static_cast<pthread_mutex_t*>(mutex_);
        int result = pthread_mutex_lock(shared);
        // The holder died; what it was changing is ours to live with now.
        if (result == EOWNERDEAD)
            result = pthread_mutex_consistent(shared);
        if (result == 0)
            return true;
    }
    --state_->depth;
    state_->mutex.unlock();
    return false;
}

void SharedBlock::Unlock()
{
    if (--state_->depth == 0)
        pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mutex_));
    state_->mutex.unlock();
}

} // namespace norva::platform
