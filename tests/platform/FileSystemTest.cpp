/*
 * Checks the file layer against a real POSIX file system, and DOS time conversion against the C
 * library. Tests that touch files build what they need in a TempDir of their own, call one
 * operation and then look at the result by another way, such as reading the content back or asking
 * stat. Refusals get as much attention as successes: after a failed call the tests look at what
 * the names still hold. The clock test sets TZ for the whole process and puts it back after its
 * loops.
 */
#include "platform/AtomicFile.h"
#include "platform/DosTime.h"
#include "platform/File.h"
#include "platform/FileCommit.h"
#include "platform/FileMode.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace norva::platform {
namespace {

using test::TempDir;

// Seconds are stored halved, so 26 becomes 13, and the year is counted from 1980, so 2021 becomes
// 41. Both conversions use the same local zone, which is why the result does not depend on where
// the test runs.
TEST(DosTime, RoundTripsLocalTimeAtTwoSecondResolution)
{
    // 2021-03-14 15:09:26
    const uint32_t dos = ((2021u - 1980u) << 25) | (3u << 21) | (14u << 16) | (15u << 11) | (9u << 5) | 13u;
    EXPECT_EQ(DosDateTimeFromUnixTime(UnixTimeFromDosDateTime(dos)), dos);
}

// Every two seconds of days on which clocks move, in zones that move them by
// an hour and by half an hour: the conversion agrees with mktime wherever the
// local time names one moment, and in a repeated hour it names one of the two.
TEST(DosTime, AgreesWithTheZoneAroundClockChanges)
{
    struct Case {
        const char* zone;
        unsigned year, month, day;
    } cases[] = {
        {"America/New_York", 2021, 3, 14},   // 02:00 to 03:00 skipped
        {"America/New_York", 2021, 11, 7},   // 01:00 to 02:00 twice
        {"Australia/Lord_Howe", 2021, 4, 4}, // half an hour twice
        {"Australia/Lord_Howe", 2021, 10, 3}, // half an hour skipped
        {"Europe/Moscow", 2011, 3, 27},      // the last change there
    };
    // Copied into a string because setenv may change or free the text that getenv points to.
    const std::string saved = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
    // Kept apart from the value, since an empty TZ and an unset one are not the same to the C
    // library.
    const bool hadZone = std::getenv("TZ") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        // The upper half of a DOS date-time. 2021-03-14 packs as 41 * 512 + 3 * 32 + 14 = 21102.
        const uint32_t date = ((c.year - 1980) << 9) | (c.month << 5) | c.day;
        // A step of two seconds visits each time of day that the format can express, 43200 in all.
        for (uint32_t seconds = 0; seconds < 86400; seconds += 2) {
            // For example, 9000 seconds is 02:30:00: hour 2, minute 150 % 60 = 30, second 0.
            const uint32_t dos = (date << 16) | (seconds / 3600 << 11) | (seconds / 60 % 60 << 5) | (seconds % 60 / 2);
            std::tm fields{};
            fields.tm_year = static_cast<int>(c.year) - 1900;
            fields.tm_mon = static_cast<int>(c.month) - 1;
            fields.tm_mday = static_cast<int>(c.day);
            fields.tm_hour = static_cast<int>(seconds / 3600);
            fields.tm_min = static_cast<int>(seconds / 60 % 60);
            fields.tm_sec = static_cast<int>(seconds % 60);
            // Makes mktime find out by itself whether summer time applies; a fixed 0 or 1 would
            // shift results by the clock change.
            fields.tm_isdst = -1;
            // mktime rewrites the fields it is given, so it gets a copy and the requested time
            // stays available for the comparison below.
            std::tm expected = fields;
            const std::time_t reference = std::mktime(&expected);
            const std::time_t converted = UnixTimeFromDosDateTime(dos);
            std::tm shown{};
            localtime_r(&reference, &shown);
            // A local time that the clock skipped comes back from mktime as a different one. In
            // New York 02:30 on 14 March cannot come back as 02:30. On Lord Howe only half an hour
            // is skipped, so 02:15 may come back as 02:45 with the hour unchanged, and the minutes
            // have to be compared too.
            const bool exists = shown.tm_hour == fields.tm_hour && shown.tm_min == fields.tm_min;
            if (!exists) {
                // A skipped time cannot survive a round trip, so here the conversion has to choose
                // the very moment that mktime chose.
                ASSERT_EQ(converted, reference) << seconds;
                continue;
            }
            ASSERT_EQ(DosDateTimeFromUnixTime(converted), dos) << seconds;
            // In a repeated hour the two may choose different passes, which lie 3600 seconds apart
            // in New York and 1800 on Lord Howe. The round trip above has already shown that the
            // chosen moment reads as the requested time.
            ASSERT_LE(std::abs(converted - reference), 3600) << seconds;
        }
    }
    if (hadZone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(FileSystem, ExchangeSwapsTwoNamesOrChangesNothing)
{
    TempDir dir;
    dir.Write("old/_setup.ini", "old");
    dir.Write("new/_setup.ini", "new");
    // The names are folders, so their whole contents change places at once.
    ASSERT_TRUE(ExchangePaths(dir / "new", dir / "old"));
    EXPECT_EQ(TempDir::Read(dir / "old/_setup.ini"), "new");
    EXPECT_EQ(TempDir::Read(dir / "new/_setup.ini"), "old");
    EXPECT_FALSE(ExchangePaths(dir / "old", dir / "missing"));
    EXPECT_FALSE(ExchangePaths(dir / "missing", dir / "old"));
    // The two refused calls must leave the state after the first exchange as it was, and must not
    // bring the missing name into being.
    EXPECT_EQ(TempDir::Read(dir / "old/_setup.ini"), "new");
    EXPECT_FALSE(PathExists(dir / "missing"));
}

TEST(FileSystem, MoveRefusesATakenName)
{
    TempDir dir;
    const auto from = dir.Write("a.txt", "new");
    const auto to = dir.Write("b.txt", "old");
    // A plain POSIX rename would silently replace b.txt; MovePath must report failure and keep
    // both files.
    EXPECT_FALSE(MovePath(from, to));
    EXPECT_EQ(TempDir::Read(to), "old");
    EXPECT_TRUE(MovePath(from, dir / "c.txt"));
    EXPECT_EQ(TempDir::Read(dir / "c.txt"), "new");
    EXPECT_FALSE(PathExists(from));
}

// The size of a link is that of the file behind it, not the length of the path it stores. An empty
// file gives 0, while a missing one gives no value, so callers can tell them apart.
TEST(FileSystem, FileSizeFollowsLinksAndTellsNothingForAMissingFile)
{
    TempDir dir;
    const auto file = dir.Write("five", "12345");
    std::filesystem::create_symlink(file, dir / "link");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_EQ(FileSize(file), 5u);
    EXPECT_EQ(FileSize(dir.Write("empty", "")), 0u);
    EXPECT_EQ(FileSize(dir / "link"), 5u);
    EXPECT_EQ(FileSize(dir / "dangling"), std::nullopt);
    EXPECT_EQ(FileSize(dir / "missing"), std::nullopt);
    EXPECT_EQ(FileSize(""), std::nullopt);
}

// A name counts as taken whatever stands there, even a link that leads nowhere. Following that
// link would create a file in another place than the one asked for.
TEST(FileSystem, CreateFileContentsReplacesNothing)
{
    TempDir dir;
    dir.Write("taken", "old");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    std::filesystem::create_directory(dir / "folder");
    const struct {
        const char* name;
        Created result;
        std::optional<std::string> content;  // what the name holds afterwards
    } cases[] = {
        {"new", Created::Done, "bytes"},
        {"taken", Created::NameTaken, "old"},
        {"dangling", Created::NameTaken, std::nullopt},
        {"folder", Created::NameTaken, std::nullopt},
        {"no-folder/new", Created::Failed, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateFileContents(dir / c.name, "bytes"), c.result) << c.name;
        EXPECT_EQ(ReadPlainFile(dir / c.name), c.content) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
    // Nothing but the names above: no fresh file stays behind.
    EXPECT_EQ(ListDirectory(dir.Path()).value_or(std::vector<DirectoryEntry> {}).size(), 4u);
}

TEST(FileSystem, ReadOnlyFileAttributeMapsToWriteBits)
{
    TempDir dir;
    const auto file = dir.Write("x.dat", "1");
    ASSERT_TRUE(SetAttributes(file, faReadOnly | faArchive));
    const auto attributes = GetAttributes(file);
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(*attributes & faReadOnly);
    // Setting attributes without faReadOnly has to give the write permission back, not just leave
    // the mode alone.
    ASSERT_TRUE(SetAttributes(file, faArchive));
    EXPECT_FALSE(*GetAttributes(file) & faReadOnly);
}

// On POSIX a folder without write permission accepts no new files, so SetAttributes succeeds here
// but must not take that permission away.
TEST(FileSystem, ReadOnlyDirectoryStaysWritable)
{
    TempDir dir;
    const auto sub = dir / "sub";
    ASSERT_TRUE(CreateDirectory(sub));
    ASSERT_TRUE(SetAttributes(sub, faDirectory | faReadOnly));
    EXPECT_TRUE(File::Open(sub + "/f", OpenMode::CreateNew).IsOpen());
}

// Whoever may read the file may then run it: 0640 becomes 0750, where the group gains execute and
// others still get nothing. Bits that are already set stay as they are.
TEST(FileSystem, ExecuteBitsFollowReadBits)
{
    TempDir dir;
    const auto file = dir.Write("launcher.desktop", "x");
    for (const auto& [before, after] : {std::pair{0644, 0755}, {0600, 0700}, {0640, 0750}, {0755, 0755}}) {
        ::chmod(file.c_str(), static_cast<mode_t>(before));
        ASSERT_TRUE(MarkExecutable(file));
        struct stat info {};
        ::stat(file.c_str(), &info);
        // The mask removes the file type, which st_mode carries beside the permissions.
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(after)) << std::oct << before;
    }
    EXPECT_FALSE(MarkExecutable(dir / "missing"));
    // A folder is refused although it exists.
    EXPECT_FALSE(MarkExecutable(dir.Path()));
}

TEST(FileSystem, ListsEntriesWithoutDotEntries)
{
    TempDir dir;
    dir.Write("a", "");
    dir.Write(".hidden", "");
    CreateDirectory(dir / "d");
    auto entries = ListDirectory(dir.Path());
    ASSERT_TRUE(entries);
    // The three are a, .hidden and d; with "." and ".." there would be five.
    ASSERT_EQ(entries->size(), 3u);
    for (const auto& entry : *entries) {
        if (entry.name == "d") {
            EXPECT_TRUE(entry.attributes & faDirectory);
        }
        if (entry.name == ".hidden") {
            EXPECT_TRUE(entry.attributes & faHidden);
        }
    }
    // A folder that cannot be read gives no list at all, which differs from the empty list of an
    // empty folder.
    EXPECT_FALSE(ListDirectory(dir / "missing"));
}

// Both openers live in one process, so the lock must belong to the open file; one owned by the
// process would let the second opener in.
TEST(File, ExclusiveOpenKeepsASecondOpenerOutAndSaysSo)
{
    TempDir dir;
    const auto path = dir.Write("pack", "data");
    File first = File::Open(path, OpenMode::ReadExclusive);
    ASSERT_TRUE(first.IsOpen());
    OpenFailure why = OpenFailure::None;
    EXPECT_FALSE(File::Open(path, OpenMode::ReadExclusive, &why).IsOpen());
    EXPECT_EQ(why, OpenFailure::HeldByAnother);
    // A plain reader is not kept out.
    EXPECT_TRUE(File::Open(path, OpenMode::Read, &why).IsOpen());
    // The variable still held HeldByAnother, so a successful open has to reset it.
    EXPECT_EQ(why, OpenFailure::None);
    first.Close();
    EXPECT_TRUE(File::Open(path, OpenMode::ReadExclusive, &why).IsOpen());
    EXPECT_EQ(why, OpenFailure::None);
    // A file that cannot be opened at all is no lock held.
    EXPECT_FALSE(File::Open(dir / "missing", OpenMode::ReadExclusive, &why).IsOpen());
    EXPECT_EQ(why, OpenFailure::Unavailable);
    EXPECT_FALSE(File::Open(dir.Path(), OpenMode::ReadExclusive, &why).IsOpen());
    EXPECT_EQ(why, OpenFailure::Unavailable);
}

TEST(File, TruncateCutsAtThePosition)
{
    TempDir dir;
    File file = File::Open(dir / "f", OpenMode::CreateTruncate);
    ASSERT_EQ(file.Write("abcdef", 6), 6);
    // The cut falls at the current position, which stood at 6 after the write. Moving it back to 2
    // keeps "ab".
    ASSERT_TRUE(file.Seek(2));
    ASSERT_TRUE(file.Truncate());
    EXPECT_EQ(file.Size(), 2);
}

// Only a plain file is read whole: a FIFO would wait for a writer forever and
// a device such as /dev/zero never ends.
TEST(File, ReadPlainFileReadsPlainFilesOnly)
{
    TempDir dir;
    // One file is exactly 65536 bytes and the longer one 100000. The change from b to c makes a
    // lost or repeated part visible.
    const std::string block(65536, 'b');
    const std::string longer = block + std::string(34464, 'c');
    dir.Write("empty", "");
    dir.Write("block", block);
    dir.Write("longer", longer);
    std::filesystem::create_symlink(dir / "longer", dir / "link");
    // What counts is the kind of file behind the link: the link to longer is read, the one to a
    // device is not.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::optional<std::string> content;
    } cases[] = {
        {"empty", ""},          {"block", block},        {"longer", longer}, {"link", longer},
        {"zero", std::nullopt}, {"fifo", std::nullopt}, {"folder", std::nullopt}, {"missing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPlainFile(dir / c.name), c.content) << c.name;
}

// A caller that knows how large its file can be reads no further: a file of a
// byte more gives nothing, however large it really is.
TEST(File, ReadPlainFileWithALimitGivesNothingForALargerFile)
{
    TempDir dir;
    const std::string block(65536, 'b');
    dir.Write("empty", "");
    dir.Write("block", block);
    {
        // Truncating at a position far past the end makes the file a terabyte long without writing
        // any data.
        File sparse = File::Open(dir / "terabyte", OpenMode::CreateNew);
        ASSERT_TRUE(sparse.Seek(int64_t(1) << 40));
        ASSERT_TRUE(sparse.Truncate());
    }
    // The limit itself is still allowed: 65536 bytes pass a limit of 65536 and fail one of 65535.
    // A larger file never yields its first part.
    const struct {
        const char* name;
        size_t limit;
        std::optional<std::string> content;
    } cases[] = {
        {"empty", 0, ""},
        {"block", block.size(), block},
        {"block", block.size() - 1, std::nullopt},
        {"block", 10, std::nullopt},
        {"terabyte", 8192, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPlainFile(dir / c.name, c.limit), c.content) << c.name << " " << c.limit;
}

// The link policy of platform/File.h, seen from one open directory with a
// name of every kind planted in it.
TEST(Directory, NeverFollowsALinkBelowIt)
{
    TempDir dir;
    dir.Write("outside/victim", "victim");
    dir.Write("in/file", "file");
    ASSERT_TRUE(CreateDirectory(dir / "in/dir"));
    std::filesystem::create_directory_symlink(dir / "outside", dir / "in/dlink");
    std::filesystem::create_symlink(dir / "outside/victim", dir / "in/flink");
    std::filesystem::create_symlink(dir / "outside/missing", dir / "in/dangling");
    const Directory in = Directory::Open(dir / "in");
    ASSERT_TRUE(in.IsOpen());
    struct Case {
        const char* name;
        EntryKind kind;
    } cases[] = {
        {"dir", EntryKind::Directory}, {"file", EntryKind::File},     {"dlink", EntryKind::Link},
        {"flink", EntryKind::Link},    {"dangling", EntryKind::Link}, {"absent", EntryKind::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(in.KindOf(c.name), c.kind);
        // No case expects Other, so the comparison below holds only if OpenChild reports the kind,
        // also when it opens nothing.
        EntryKind seen = EntryKind::Other;
        const Directory child = in.OpenChild(c.name, seen);
        EXPECT_EQ(child.IsOpen(), c.kind == EntryKind::Directory);
        EXPECT_EQ(seen, c.kind);
        // A new file never takes a name that exists in any form.
        File created = in.CreateFile(c.name, faArchive);
        EXPECT_EQ(created.IsOpen(), c.kind == EntryKind::Missing);
    }
    // Creating a file through the dangling link would have made this one, outside the open folder.
    EXPECT_FALSE(PathExists(dir / "outside/missing"));

    // A rename replaces the link itself, not what it points to.
    File fresh = in.CreateFile("fresh", faReadOnly);
    ASSERT_TRUE(fresh.IsOpen());
    EXPECT_EQ(fresh.Write("new", 3), 3) << "a read-only new file is still written through its descriptor";
    // The last argument allows a taken name to be replaced; with false, as at the end of this
    // test, the rename fails.
    EXPECT_TRUE(in.Rename("fresh", "flink", true));
    EXPECT_EQ(TempDir::Read(dir / "in/flink"), "new");
    EXPECT_EQ(TempDir::Read(dir / "outside/victim"), "victim");
    // The attribute belongs to the file and moves with it to the new name.
    EXPECT_TRUE(*GetAttributes(dir / "in/flink") & faReadOnly);
    EXPECT_FALSE(in.Rename("file", "dir", false)) << "a taken name is not replaced";
}

TEST(FileSystem, NativePathAndFullPath)
{
    EXPECT_EQ(ToNativePath("common\\Bin\\x.exe"), "common/Bin/x.exe");
    // The detour through b is resolved and the slash at the end dropped, without these folders
    // having to exist.
    EXPECT_EQ(FullPath("/a/b/../c/"), "/a/c");
}

} // namespace
} // namespace norva::platform
