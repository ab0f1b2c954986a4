/*
 * Finds the mounted volume a path lies on by matching it against the kernel's mount table.
 * VolumeOf first climbs to the nearest ancestor that exists, so a path still to be created can be
 * asked about too, and takes that ancestor's device number and link-free name. Mount lines whose
 * point contains that name are ranked against the best so far, and the winner's file system type
 * decides the volume kind. The result is empty when the path, the table or a matching line cannot
 * be had.
 */
#include "platform/Volumes.h"

#include "platform/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace norva::platform {

namespace {

// Mount-table fields escape blanks, tabs, line breaks and backslashes as
// three octal digits.
std::string UnescapeMountField(const std::string& field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash, so a cut escape at the end stays as it is.
        // For \040 the digits give octal 40, which is 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                text += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

bool IsBelow(const std::string& path, const std::string& mountPoint)
{
    if (mountPoint == "/")
        return true;
    // The prefix must end at a component boundary: /mnt/data covers /mnt/data/x but not
    // /mnt/database.
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

bool InList(const std::string& type, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names)
        if (type == name)
            return true;
    return false;
}

bool IsNetworkFileSystem(const std::string& type)
{
    return InList(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p", "coda",
                         "davfs", "lustre", "gpfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.davfs",
                         "fuse.gvfsd-fuse", "fuse.glusterfs", "fuse.cephfs", "fuse.smbnetfs", "fuse.curlftpfs"});
}

VolumeKind KindOfFileSystem(const std::string& type)
{
    if (IsNetworkFileSystem(type))
        return VolumeKind::Remote;
    if (InList(type, {"iso9660", "udf"}))
        return VolumeKind::Optical;
    if (InList(type, {"tmpfs", "ramfs"}))
        return VolumeKind::Memory;
    // A type not listed above, an unlisted fuse one included, counts as fixed.
    return VolumeKind::Fixed;
}

} // namespace

std::string NearestExistingPath(const std::string& path)
{
    std::string existing = FullPath(path.empty() ? std::string(".") : path);
    while (!PathExists(existing)) {
        const size_t separator = existing.find_last_of(kPathSeparator);
        // The root has no parent to try; without the size test a missing root would be cut to
        // itself forever.
        if (separator == std::string::npos || existing.size() == 1)
            return {};
        // A separator at 0 is kept, so /a is cut to / and not to an empty string.
        existing = existing.substr(0, separator == 0 ? 1 : separator);
    }
    return existing;
}

std::optional<VolumeInfo> VolumeOf(const std::string& path)
{
    const std::string existing = NearestExistingPath(path);
    if (existing.empty())
        return std::nullopt;
    struct stat info {};
    if (::stat(existing.c_str(), &info) != 0)
        return std::nullopt;
    // Mount points are listed without symbolic links, so the path is resolved before prefixes are
    // compared.
    char* resolved = ::realpath(existing.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    const std::string real = resolved;
    std::free(resolved);

    std::ifstream table("/proc/self/mountinfo");
    if (!table)
        return std::nullopt;
    // The deepest mount point above the path wins; among equals the later
    // line, which is mounted over the earlier one. A mount whose device is the
    // file's own is preferred, so that bind mounts and shadowed points cannot
    // mislead.
    std::optional<VolumeInfo> best;
    bool bestMatchesDevice = false;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, mountPoint, options, field;
        if (!(fields >> id >> parent >> majorMinor >> root >> mountPoint >> options))
            continue;
        // The number of optional fields varies from line to line; a lone dash ends them, and the
        // type follows it.
        while (fields >> field && field != "-") {
        }
        std::string type;
        if (field != "-" || !(fields >> type))
            continue;
        mountPoint = UnescapeMountField(mountPoint);
        if (!IsBelow(real, mountPoint))
            continue;
        unsigned major = 0, minor = 0;
        const bool parsed = std::sscanf(majorMinor.c_str(), "%u:%u", &major, &minor) == 2;
        const bool matchesDevice = parsed && ::makedev(major, minor) == info.st_dev;
        if (best && (bestMatchesDevice && !matchesDevice))
            continue;
        // Only a strictly shorter point loses here, so an equal one replaces the earlier line. A
        // first device match passes both tests and wins even when shorter.
        if (best && bestMatchesDevice == matchesDevice && mountPoint.size() < best->root.size())
            continue;
        best = VolumeInfo{mountPoint, KindOfFileSystem(type), static_cast<uint64_t>(info.st_dev)};
        bestMatchesDevice = matchesDevice;
    }
    return best;
}

} // namespace norva::platform
