#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>

namespace norva::test {

// Makes a file or folder unchangeable for the test's duration. Root ignores
// permission bits, so it gets the immutable flag instead; where neither is
// possible Active() is false and the test should be skipped.
#ifdef _WIN32
// A Windows user cannot make a file or folder unchangeable for himself: a
// read-only file may still be renamed and a read-only folder still takes
// files. Tests that need one are skipped there.
class Unchangeable {
public:
    explicit Unchangeable(std::string) {}
    Unchangeable(const Unchangeable&) = delete;
    Unchangeable& operator=(const Unchangeable&) = delete;
    bool Active() const { return false; }
};
#else
class Unchangeable {
public:
    explicit Unchangeable(std::string path) : path_(std::move(path))
    {
        if (::geteuid() != 0) {
            ::stat(path_.c_str(), &saved_);
            active_ = ::chmod(path_.c_str(), saved_.st_mode & ~0222) == 0;
            byMode_ = true;
        } else {
            active_ = SetImmutable(true);
        }
    }
    Unchangeable(const Unchangeable&) = delete;
    Unchangeable& operator=(const Unchangeable&) = delete;
    ~Unchangeable()
    {
        if (active_ && byMode_)
            ::chmod(path_.c_str(), saved_.st_mode);
        else if (active_)
            SetImmutable(false);
    }
    bool Active() const { return active_; }

private:
    bool SetImmutable(bool on)
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::string path_;
    struct stat saved_ {};
    bool byMode_ = false;
    bool active_ = false;
};
#endif

} // namespace norva::test
