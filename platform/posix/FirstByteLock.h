#pragma once

namespace norva::platform::posix {

// Sets (F_WRLCK, F_RDLCK) or clears (F_UNLCK) an open-file-description lock on
// the first byte of the file, so that two handles of one process exclude each
// other as two processes do. With wait, blocks until the lock is granted.
bool SetFirstByteLock(int fd, short type, bool wait);

} // namespace norva::platform::posix
