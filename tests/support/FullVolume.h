#pragma once

#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace norva::test {

// A folder that is a volume of its own with room for a few pages of data
// only (a small tmpfs, the rest taken by a file that the volume's root
// holds), so that a write there fails as on a full disk while new names can
// still be made. Mounting needs privileges: where it fails, Mounted() is false
// and the test should be skipped. The folder must exist and be empty.
class FullVolume {
public:
    FullVolume(std::string folder, long roomInPages) : folder_(std::move(folder))
    {
        const long page = ::sysconf(_SC_PAGESIZE);
        const std::string size = "size=" + std::to_string((roomInPages + 1) * page);
        mounted_ = ::mount("none", folder_.c_str(), "tmpfs", 0, size.c_str()) == 0;
        if (!mounted_)
            return;
        // tmpfs takes a size of 0 for no limit, hence the one page taken here.
        const int fd = ::open((folder_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string bytes(static_cast<size_t>(page), 'f');
        filled_ = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (fd >= 0)
            ::close(fd);
    }
    FullVolume(const FullVolume&) = delete;
    FullVolume& operator=(const FullVolume&) = delete;
    ~FullVolume()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }

    bool Mounted() const { return mounted_ && filled_; }
    // Room on the volume again, as after the user freed some.
    bool MakeRoom() const { return ::mount("none", folder_.c_str(), "tmpfs", MS_REMOUNT, "size=16m") == 0; }

private:
    std::string folder_;
    bool mounted_ = false;
    bool filled_ = false;
};

} // namespace norva::test
