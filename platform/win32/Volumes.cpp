/*
 * Finds the volume that a path lies on, even for a path not made yet: the path is first cut back
 * to its nearest existing ancestor, and the system is then asked about that one's volume root.
 */
#include "platform/Volumes.h"

#include "platform/FileSystem.h"
#include "platform/win32/Paths.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <functional>

namespace norva::platform {

namespace {

VolumeKind KindOfDrive(UINT type)
{
    switch (type) {
    case DRIVE_REMOVABLE: return VolumeKind::Removable;
    case DRIVE_REMOTE: return VolumeKind::Remote;
    case DRIVE_CDROM: return VolumeKind::Optical;
    case DRIVE_RAMDISK: return VolumeKind::Memory;
    // Unknown types and roots that the system cannot find count as fixed too.
    default: return VolumeKind::Fixed;
    }
}

} // namespace

std::string NearestExistingPath(const std::string& path)
{
    std::string existing = FullPath(path.empty() ? std::string(".") : path);
    while (!PathExists(existing)) {
        const size_t separator = existing.find_last_of(kPathSeparator);
        // A drive's root keeps its separator; beyond it (or a share) there is nothing.
        if (separator == std::string::npos || separator + 1 >= existing.size())
            return {};
        // "C:\a" has its separator at 2 and becomes "C:\", three characters; "C:" alone would mean
        // the drive's current directory.
        existing = existing.substr(0, separator == 2 && existing[1] == ':' ? 3 : separator);
    }
    return existing;
}

std::optional<VolumeInfo> VolumeOf(const std::string& path)
{
    const std::string existing = NearestExistingPath(path);
    if (existing.empty())
        return std::nullopt;
    const std::wstring name = win32::SystemPath(existing);
    // Room for a trailing separator and the closing null that the root may have beyond the name.
    std::wstring root(name.size() + 2, L'\0');
    if (!::GetVolumePathNameW(name.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return std::nullopt;
    root.resize(root.find(L'\0'));
    VolumeInfo volume;
    volume.root = win32::UserPath(root);
    // The drive type, not the file system's name: a share reports "NTFS" too.
    volume.kind = KindOfDrive(::GetDriveTypeW(root.c_str()));
    // A volume that gives no serial number is told apart by a hash of its root instead.
    DWORD serial = 0;
    if (::GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        volume.id = serial;
    else
        volume.id = std::hash<std::string>{}(volume.root);
    return volume;
}

} // namespace norva::platform
