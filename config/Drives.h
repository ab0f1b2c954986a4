#pragma once

#include <string>

namespace norva {

// A drive is the volume that holds a path (or would hold it once created):
// on Linux the mounted file system, on Windows the drive or the volume
// mounted on a folder. A UNC text ("\\server\share\..." or
// "//server/share/...") names a network share by its server and share.

// The kinds of drive, with the numbers Windows gives them.
enum TDriveKind {
    dkUnknown = 0,
    dkNoRootDir = 1,  // nothing of the path exists
    dkRemovable = 2,
    dkFixed = 3,
    dkRemote = 4,
    dkCdRom = 5,
    dkRamDisk = 6,
};

// A UNC text longer than three characters, or a path on a network file system.
bool IsNetworkPath(const std::string& path);
// An empty path means the current directory. On Linux removable media are
// not told from fixed disks.
TDriveKind DriveKind(const std::string& path);
// For messages and for the free-space test: "\\server\share" (as typed) for a
// UNC text, else the mount point of the file system (Linux) or the volume's
// root ("C:\", Windows) that holds the path; empty when nothing of the path
// exists.
std::string DrivePart(const std::string& path);
// Both paths lie on one file system: the same share of a UNC text (letter
// case ignored), or the same volume.
bool SameDrive(const std::string& a, const std::string& b);

} // namespace norva
