#include "platform/ByteLock.h"

#include "platform/win32/System.h"

namespace norva::platform {

// Windows enforces byte-range locks: a locked byte cannot be read or written
// through another handle. Writers of a shared file agree on its first byte,
// which they also read and write, so the lock that stands for it lies far
// past the end of any such file, where it keeps nobody from the bytes.
namespace {

OVERLAPPED LockedRange()
{
    OVERLAPPED at {};
    at.Offset = 0;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

} // namespace

bool TryLockFirstByte(File& file)
{
    OVERLAPPED at = LockedRange();
    return file.IsOpen()
        && ::LockFileEx(static_cast<HANDLE>(file.Handle()), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                        0, &at);
}

void UnlockFirstByte(File& file)
{
    OVERLAPPED at = LockedRange();
    if (file.IsOpen())
        ::UnlockFileEx(static_cast<HANDLE>(file.Handle()), 0, 1, 0, &at);
}

} // namespace norva::platform
