#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norva::platform {

// The nearest ancestor of the path (or the path itself) that exists, in
// absolute form; empty when not even the root can be reached. The wizard
// asks about directories before it creates them, and the files will land on
// the volume of this ancestor.
std::string NearestExistingPath(const std::string& path);

// What holds a volume's data, as far as the wizard tells kinds apart.
enum class VolumeKind {
    Fixed,      // a local disk; on Linux removable media too
    Removable,  // Windows: a drive with removable media
    Remote,     // another machine: a network share or a network file system
    Optical,    // read-only optical media
    Memory,     // a file system held in memory
};

// A mounted file system (Linux) or a volume (Windows).
struct VolumeInfo {
    // Where it begins: the mount point on Linux ("/", "/home"), the volume's
    // root on Windows ("C:\", "\\server\share\", or a folder it is mounted on).
    std::string root;
    VolumeKind kind = VolumeKind::Fixed;
    // Equal for two paths on one volume: the device number on Linux, the
    // volume serial number on Windows.
    uint64_t id = 0;
};

// The volume that holds the path, or would hold it once created; nothing
// when no ancestor exists or the system does not say. On Linux the kind
// comes from the mount table's type (NFS, SMB/CIFS, AFS, Ceph, GlusterFS, 9P
// and the FUSE mounts of network clients are remote; iso9660 and udf
// optical; tmpfs and ramfs memory); on Windows from the drive type, so a
// share mapped to a letter is remote although it reports "NTFS".
std::optional<VolumeInfo> VolumeOf(const std::string& path);

} // namespace norva::platform
