/*
 * Puts an advisory lock on byte 0 of an open file, held by the open file description rather than
 * by the process.
 */
#include "platform/ByteLock.h"

#include "platform/posix/FirstByteLock.h"

#include <cerrno>
#include <fcntl.h>

namespace norva::platform {

namespace posix {

bool SetFirstByteLock(int fd, short type, bool wait)
{
    // Open file description locks require l_pid to be zero, which the braces ensure.
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0)
            return true;
        // Any other errno stays set for the caller to inspect.
        if (errno != EINTR)
            return false;
    }
}

} // namespace posix

bool TryLockFirstByte(File& file) { return file.IsOpen() && posix::SetFirstByteLock(file.Handle(), F_WRLCK, false); }

void UnlockFirstByte(File& file)
{
    if (file.IsOpen())
        posix::SetFirstByteLock(file.Handle(), F_UNLCK, false);
}

} // namespace norva::platform
