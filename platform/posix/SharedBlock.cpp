#include "platform/SharedBlock.h"

#include "platform/RuntimeDirectory.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norva::platform {

// Two kinds of lock live on one per-block file: an open-file-description record
// lock on its first byte serialises the users (threads of one process included,
// since each SharedBlock opens the file itself), and a flock marks every attached
// process. The kernel drops both when a process dies, so a crashed user neither
// blocks the others nor counts as alive.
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

bool SetRecordLock(int fd, short type, bool wait)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool SameFile(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

} // namespace

SharedBlock::SharedBlock(const std::string& name) : state_(std::make_unique<LockState>())
{
    const std::string hash = HashedName(name);
    segmentName_ = "/" + SharedNamePrefix() + hash;
    const std::string directory = RuntimeDirectory();
    if (!directory.empty())
        lockPath_ = directory + "/" + SharedNamePrefix() + hash + ".lock";
}

SharedBlock::~SharedBlock()
{
    if (address_ != nullptr && Lock()) {
        Detach();
        Unlock();
    }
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

bool SharedBlock::Lock()
{
    state_->mutex.lock();
    if (state_->depth++ > 0)
        return true;
    for (;;) {
        if (lockFd_ < 0 && !OpenLockFile())
            break;
        if (!SetRecordLock(lockFd_, F_WRLCK, true))
            break;
        // The last user removes the lock file while holding its lock; whoever
        // waited on the removed file must start over on the current one. A
        // process that is attached keeps the file alive, so it never has to.
        if (userMark_ || SameFile(lockFd_, lockPath_))
            return true;
        CloseLockFile();
    }
    CloseLockFile();
    --state_->depth;
    state_->mutex.unlock();
    return false;
}

void SharedBlock::Unlock()
{
    if (--state_->depth == 0 && lockFd_ >= 0) {
        SetRecordLock(lockFd_, F_UNLCK, false);
        if (!userMark_)
            CloseLockFile();
    }
    state_->mutex.unlock();
}

SharedBlock::Attach SharedBlock::AttachBlock(size_t size)
{
    if (address_ != nullptr)
        return Attach::Joined;
    // Nobody else holds the mark: whatever segment carries the name is a leftover.
    const bool first = ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    if (!first && errno != EWOULDBLOCK) {
        error_ = errno;
        return Attach::OpenFailed;
    }
    int fd;
    if (first) {
        ::shm_unlink(segmentName_.c_str());
        fd = ::shm_open(segmentName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error_ = errno;
            ::close(fd);
            fd = -1;
            errno = error_;
        }
    } else {
        fd = ::shm_open(segmentName_.c_str(), O_RDWR | O_CLOEXEC, 0600);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0)
            size = static_cast<size_t>(info.st_size);
    }
    if (fd < 0 || size == 0) {
        error_ = fd < 0 ? errno : EINVAL;
        if (fd >= 0)
            ::close(fd);
        if (first) {
            ::shm_unlink(segmentName_.c_str());
            ::flock(lockFd_, LOCK_UN);
        }
        return Attach::OpenFailed;
    }
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    error_ = errno;
    ::close(fd);
    if (address == MAP_FAILED) {
        if (first) {
            ::shm_unlink(segmentName_.c_str());
            ::flock(lockFd_, LOCK_UN);
        }
        return Attach::MapFailed;
    }
    ::flock(lockFd_, LOCK_SH);
    userMark_ = true;
    address_ = address;
    size_ = size;
    return first ? Attach::Created : Attach::Joined;
}

void SharedBlock::Detach()
{
    if (address_ == nullptr)
        return;
    ::munmap(address_, size_);
    address_ = nullptr;
    size_ = 0;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        ::shm_unlink(segmentName_.c_str());
        ::unlink(lockPath_.c_str());
    }
    ::flock(lockFd_, LOCK_UN);
    userMark_ = false;
}

} // namespace norva::platform
