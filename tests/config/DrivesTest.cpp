/*
 * Checks how paths are sorted by the drive that holds them. Network shares are recognised from the
 * text alone, so the server names used here need not exist. Local folders are looked up in the
 * file system, by device and mount point, and a path that does not exist yet is judged by the
 * nearest folder above it that does.
 */
#include "config/Drives.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace norva {
namespace {

using test::TempDir;

TEST(DrivesTest, UncTextsAreNetworkSharesNamedByServerAndShare)
{
    const struct {
        const char* path;
        bool network;
        const char* drivePart;
    } cases[] = {
        {"\\\\server\\share\\dir\\", true, "\\\\server\\share"},
        {"//server/share/dir/", true, "//server/share"},
        {"\\\\server\\share", true, "\\\\server\\share"},
        {"\\\\srv", true, "\\\\srv"},
        {"//x", false, ""},  // three characters: too short for a share
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsNetworkPath(c.path), c.network);
        // The other two answers are compared only for shares. Both kinds of slash are accepted,
        // and the drive part keeps the kind it was given; a server without a share is its own
        // drive part.
        if (c.network) {
            EXPECT_EQ(DrivePart(c.path), c.drivePart);
            EXPECT_EQ(DriveKind(c.path), dkRemote);
        }
    }
}

TEST(DrivesTest, SameDriveComparesSharesWithoutLetterCaseAndFoldersByDevice)
{
    TempDir dir;
    const struct {
        std::string a;
        std::string b;
        bool same;
    } cases[] = {
        {"\\\\Server\\Share\\a\\", "//server/SHARE/b/", true},
        {"\\\\server\\share\\a\\", "\\\\server\\other\\a\\", false},
        {"\\\\server\\share\\a\\", dir.Path(), false},
        {dir / "a/b/", dir / "c/", true},  // neither exists: both climb to the same folder
        {dir.Path(), "/proc/self/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(SameDrive(c.a, c.b), c.same);
    }
}

TEST(DrivesTest, LocalFoldersNameTheMountPointThatHoldsThem)
{
    TempDir dir;
    const std::string missing = dir / "not/yet/made/";
    const std::string part = DrivePart(missing);
    // An empty part would pass the prefix comparison below, as it is a prefix of every path.
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(dir.Path().compare(0, part.size(), part), 0) << part;
    struct stat mountInfo {}, dirInfo {};
    ASSERT_EQ(::stat(part.c_str(), &mountInfo), 0);
    ASSERT_EQ(::stat(dir.Path().c_str(), &dirInfo), 0);
    // A matching prefix alone could name a folder on another file system; the same device number
    // shows that the part belongs to the mount that holds the folder.
    EXPECT_EQ(mountInfo.st_dev, dirInfo.st_dev);
    EXPECT_FALSE(IsNetworkPath(missing));
    // /proc is a mount of its own, so the answer stops there and does not go on up to the root.
    EXPECT_EQ(DrivePart("/proc/self/status"), "/proc");
}

} // namespace
} // namespace norva
