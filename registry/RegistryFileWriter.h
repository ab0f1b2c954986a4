#pragma once

#include <string>
#include <string_view>

namespace norva {

// How long a writer waits in all for the first-byte lock of the file.
inline constexpr int kFlushLockWaitMs = 3000;

// The backup's name: the file's extension replaced by ".bkp".
std::string BackupName(const std::string& path);

// Puts a registry image into the file, keeping one backup: the backup is
// renewed (from the file as it was) only when the file's size has changed
// since the backup was made. Writers agree through the lock on the file's
// first byte; the image goes to a fresh file that takes the name in one
// step, so a writer that dies at any point leaves the old or the new
// contents under the name. False when the file was not written.
bool WriteRegistryFile(const std::string& path, std::string_view image, int lockWaitMs = kFlushLockWaitMs);

} // namespace norva
