#include "platform/DosTime.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace norva::platform {
namespace {

using test::TempDir;

TEST(DosTime, RoundTripsLocalTimeAtTwoSecondResolution)
{
    // 2021-03-14 15:09:26
    const uint32_t dos = ((2021u - 1980u) << 25) | (3u << 21) | (14u << 16) | (15u << 11) | (9u << 5) | 13u;
    EXPECT_EQ(DosDateTimeFromUnixTime(UnixTimeFromDosDateTime(dos)), dos);
}

TEST(DosTime, TimesBeforeTheDosEpochClampToIt)
{
    EXPECT_EQ(DosDateTimeFromUnixTime(0), (1u << 21) | (1u << 16));
}

TEST(FileSystem, MoveRefusesATakenName)
{
    TempDir dir;
    const auto from = dir.Write("a.txt", "new");
    const auto to = dir.Write("b.txt", "old");
    EXPECT_FALSE(MovePath(from, to));
    EXPECT_EQ(TempDir::Read(to), "old");
    EXPECT_TRUE(MovePath(from, dir / "c.txt"));
    EXPECT_EQ(TempDir::Read(dir / "c.txt"), "new");
    EXPECT_FALSE(PathExists(from));
}

TEST(FileSystem, ReadOnlyFileAttributeMapsToWriteBits)
{
    TempDir dir;
    const auto file = dir.Write("x.dat", "1");
    ASSERT_TRUE(SetAttributes(file, faReadOnly | faArchive));
    const auto attributes = GetAttributes(file);
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(*attributes & faReadOnly);
    ASSERT_TRUE(SetAttributes(file, faArchive));
    EXPECT_FALSE(*GetAttributes(file) & faReadOnly);
}

TEST(FileSystem, ReadOnlyDirectoryStaysWritable)
{
    TempDir dir;
    const auto sub = dir / "sub";
    ASSERT_TRUE(CreateDirectory(sub));
    ASSERT_TRUE(SetAttributes(sub, faDirectory | faReadOnly));
    EXPECT_TRUE(File::Open(sub + "/f", OpenMode::CreateNew).IsOpen());
}

TEST(FileSystem, ListsEntriesWithoutDotEntries)
{
    TempDir dir;
    dir.Write("a", "");
    dir.Write(".hidden", "");
    CreateDirectory(dir / "d");
    auto entries = ListDirectory(dir.Path());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    for (const auto& entry : *entries) {
        if (entry.name == "d") {
            EXPECT_TRUE(entry.attributes & faDirectory);
        }
        if (entry.name == ".hidden") {
            EXPECT_TRUE(entry.attributes & faHidden);
        }
    }
    EXPECT_FALSE(ListDirectory(dir / "missing"));
}

TEST(File, ExclusiveOpenKeepsASecondOpenerOut)
{
    TempDir dir;
    const auto path = dir.Write("pack", "data");
    File first = File::Open(path, OpenMode::ReadExclusive);
    ASSERT_TRUE(first.IsOpen());
    EXPECT_FALSE(File::Open(path, OpenMode::ReadExclusive).IsOpen());
    first.Close();
    EXPECT_TRUE(File::Open(path, OpenMode::ReadExclusive).IsOpen());
}

TEST(File, TruncateCutsAtThePosition)
{
    TempDir dir;
    File file = File::Open(dir / "f", OpenMode::CreateTruncate);
    ASSERT_EQ(file.Write("abcdef", 6), 6);
    ASSERT_TRUE(file.Seek(2));
    ASSERT_TRUE(file.Truncate());
    EXPECT_EQ(file.Size(), 2);
}

TEST(FileSystem, NativePathAndFullPath)
{
    EXPECT_EQ(ToNativePath("common\\Bin\\x.exe"), "common/Bin/x.exe");
    EXPECT_EQ(FullPath("/a/b/../c/"), "/a/c");
}

} // namespace
} // namespace norva::platform
