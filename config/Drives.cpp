/*
 * Tells which drive a path belongs to, of what kind it is, and whether two paths share one. A UNC
 * text is settled from its characters alone, before any volume is looked up. Other paths go to
 * platform::VolumeOf, and where that finds no volume the answer is dkNoRootDir, an empty string or
 * false.
 */
#include "config/Drives.h"

#include "platform/Text.h"
#include "platform/Volumes.h"

namespace norva {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsUncText(const std::string& path)
{
    return path.size() > 3 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// The two separators, the server and the share of a UNC text.
std::string UncDrivePart(const std::string& path)
{
    size_t end = 2;
    // The first pass steps over the separator behind the server, the second stops before the one
    // behind the share: "//srv/data/x" gives "//srv/data", and "//srv" stays as it is.
    for (int part = 0; part < 2; ++part) {
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (part == 0 && end < path.size())
            ++end;
    }
    return path.substr(0, end);
}

// A share's name as compared: both separators alike, letter case folded.
std::string ShareKey(const std::string& path)
{
    std::string folded = platform::FoldCase(UncDrivePart(path));
    for (char& c : folded)
        if (c == '\\')
            c = '/';
    return folded;
}

} // namespace

bool IsNetworkPath(const std::string& path)
{
    if (IsUncText(path))
        return true;
    const auto volume = platform::VolumeOf(path);
    return volume && volume->kind == platform::VolumeKind::Remote;
}

TDriveKind DriveKind(const std::string& path)
{
    if (IsUncText(path))
        return dkRemote;
    const auto volume = platform::VolumeOf(path.empty() ? std::string(".") : path);
    if (!volume)
        return dkNoRootDir;
    switch (volume->kind) {
    case platform::VolumeKind::Removable: return dkRemovable;
    case platform::VolumeKind::Remote: return dkRemote;
    case platform::VolumeKind::Optical: return dkCdRom;
    case platform::VolumeKind::Memory: return dkRamDisk;
    case platform::VolumeKind::Fixed: break;
    }
    // Fixed arrives here, as would a kind that has no case above.
    return dkFixed;
}

std::string DrivePart(const std::string& path)
{
    if (IsUncText(path))
        return UncDrivePart(path);
    const auto volume = platform::VolumeOf(path);
    return volume ? volume->root : std::string();
}

bool SameDrive(const std::string& a, const std::string& b)
{
    // A UNC text and a path of another form count as different drives, even if the second is a
    // mount of that share.
    if (IsUncText(a) || IsUncText(b))
        return IsUncText(a) && IsUncText(b) && ShareKey(a) == ShareKey(b);
    const auto volumeA = platform::VolumeOf(a);
    const auto volumeB = platform::VolumeOf(b);
    return volumeA && volumeB && volumeA->id == volumeB->id;
}

} // namespace norva
