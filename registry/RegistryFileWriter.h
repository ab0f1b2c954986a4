#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace norva {

// How long a writer waits in all for the first-byte lock of the file.
inline constexpr int kFlushLockWaitMs = 3000;

// The backup's name: the file's extension replaced by ".bkp".
std::string BackupName(const std::string& path);

// What a writer asks and tells about its image's age while it holds the
// file's lock, so that an older image never lands after a newer one.
struct ImageAge {
    // True when a newer image than this one reached the file already.
    std::function<bool()> superseded;
    // This image is about to become the file's. Told before the new file
    // takes the name, since a writer that comes later locks the new file as
    // soon as it has the name.
    std::function<void()> claim;
    // The file did not take the image after all: what claim noted goes back.
    std::function<void()> unclaim;
};

// Puts a registry image into the file, keeping one backup: the backup is
// renewed (from the file as it was) only when the file's size has changed
// since the backup was made. Writers agree through the lock on the file's
// first byte. The image goes to a fresh file that takes the name in one
// step, with the old file's mode, owner and group, so a writer that dies at
// any point leaves the old or the new contents under the name. A symbolic
// link stays: the file it leads to is replaced. Where no fresh file can be
// made beside the file, or it could not keep the owner, the file is written
// in place under the lock (no backup then, and a crash may leave it half
// written). True when the file holds this image or a newer one; false when
// it was not written, and then it keeps what it had.
bool WriteRegistryFile(const std::string& path, std::string_view image, int lockWaitMs = kFlushLockWaitMs,
                       const ImageAge& age = {});

} // namespace norva
