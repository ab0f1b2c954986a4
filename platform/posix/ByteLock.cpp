#include "platform/ByteLock.h"

#include <cerrno>
#include <fcntl.h>

namespace norva::platform {

namespace {

bool SetFirstByteLock(File& file, short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    for (;;) {
        if (::fcntl(file.Descriptor(), F_OFD_SETLK, &range) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

bool TryLockFirstByte(File& file) { return file.IsOpen() && SetFirstByteLock(file, F_WRLCK); }

void UnlockFirstByte(File& file)
{
    if (file.IsOpen())
        SetFirstByteLock(file, F_UNLCK);
}

} // namespace norva::platform
