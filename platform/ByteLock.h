#pragma once

#include "platform/File.h"

namespace norva::platform {

// An exclusive lock on the first byte of a file, the lock that writers of a
// shared file agree on. It excludes other processes and other open handles of
// this process alike. TryLockFirstByte does not wait.
bool TryLockFirstByte(File& file);
void UnlockFirstByte(File& file);

} // namespace norva::platform
