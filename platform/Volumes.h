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

// A mounted file system, as the kernel's mount table describes it.
struct VolumeInfo {
    std::string mountPoint;  // where it is mounted ("/", "/home", "/mnt/share")
    std::string type;        // the kernel's type name ("ext4", "nfs4", "fuse.sshfs")
    uint64_t device = 0;     // the device number its files report
};

// The file system that holds the path, or would hold it once created;
// nothing when no ancestor exists or the mount table cannot be read.
std::optional<VolumeInfo> VolumeOf(const std::string& path);

// File systems whose data lives on another machine: NFS, SMB/CIFS, AFS,
// Ceph, GlusterFS, 9P and the FUSE mounts of network clients (sshfs, rclone,
// s3fs, davfs, gvfs ...).
bool IsNetworkFileSystem(const std::string& type);

// Read-only optical media (iso9660, udf) and file systems held in memory.
bool IsOpticalFileSystem(const std::string& type);
bool IsMemoryFileSystem(const std::string& type);

} // namespace norva::platform
