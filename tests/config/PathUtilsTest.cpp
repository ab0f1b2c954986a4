#include "config/PathUtils.h"

#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace norva {
namespace {

using test::TempDir;

TEST(PathUtils, AddAndStripSeparators)
{
    const struct {
        const char* path;
        const char* added;
        const char* stripped;
    } cases[] = {
        {"", "", ""},
#ifdef _WIN32
        {"C:", "C:\\", "C:"},
        {"C:\\", "C:\\", "C:"},
        {"C:\\Program Files", "C:\\Program Files\\", "C:\\Program Files"},
        {"C:\\Program Files\\\\", "C:\\Program Files\\\\", "C:\\Program Files"},
        {"\\\\server\\share", "\\\\server\\share\\", "\\\\server\\share"},
        {"a", "a\\", "a"},
#else
        {"/", "/", ""},
        {"/opt", "/opt/", "/opt"},
        {"/opt/", "/opt/", "/opt"},
        {"/opt///", "/opt///", "/opt"},
        {"a", "a/", "a"},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddBackslash(c.path), c.added) << c.path;
        EXPECT_EQ(StripBackslashes(c.path), c.stripped) << c.path;
    }
}

TEST(PathUtils, DirExistsOnlyForDirectories)
{
    TempDir dir;
    const auto file = dir.Write("f.txt", "x");
    EXPECT_TRUE(DirExists(dir.Path()));
    EXPECT_TRUE(DirExists(dir.Path() + "/"));
    EXPECT_FALSE(DirExists(file));
    EXPECT_FALSE(DirExists(dir / "missing"));
    EXPECT_FALSE(DirExists(""));
}

TEST(PathUtils, ForceDirsCreatesEveryMissingLevel)
{
    TempDir dir;
    EXPECT_TRUE(ForceDirs(dir / "a/b/c/"));
    EXPECT_TRUE(DirExists(dir / "a/b/c"));
    // Existing levels are fine, and so is asking again.
    EXPECT_TRUE(ForceDirs(dir / "a/b/d"));
    EXPECT_TRUE(ForceDirs(dir / "a/b/c"));
    EXPECT_TRUE(DirExists(dir / "a/b/d"));
}

TEST(PathUtils, ForceDirsFailsBelowAFile)
{
    TempDir dir;
    dir.Write("file", "x");
    EXPECT_FALSE(ForceDirs(dir / "file/sub"));
    EXPECT_FALSE(ForceDirs(""));
}

TEST(PathUtils, ForceDirsOnRootAndBareRelativeNames)
{
#ifdef _WIN32
    EXPECT_TRUE(ForceDirs("C:"));
    EXPECT_TRUE(ForceDirs("C:\\"));
#else
    EXPECT_TRUE(ForceDirs("/"));
#endif
    TempDir dir;
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // A bare name has no parent to build on: short ones pass untouched, longer ones fail.
    EXPECT_TRUE(ForceDirs("x"));
    EXPECT_FALSE(DirExists(dir / "x"));
    EXPECT_FALSE(ForceDirs("xyz"));
    EXPECT_FALSE(DirExists(dir / "xyz"));
    // A relative name with a separator is built on its parent.
    EXPECT_TRUE(ForceDirs(TempDir::Native("./xyz/sub")));
    EXPECT_TRUE(DirExists(dir / "xyz/sub"));
    std::filesystem::current_path(saved);
}

TEST(PathUtils, IsDirEmpty)
{
    TempDir dir;
    EXPECT_TRUE(IsDirEmpty(dir.Path()));
    dir.Write(".hidden", "");
    EXPECT_FALSE(IsDirEmpty(dir.Path()));

    TempDir withSubdir;
    ASSERT_TRUE(platform::CreateDirectory(withSubdir / "sub"));
    EXPECT_FALSE(IsDirEmpty(withSubdir.Path()));
    // Unlistable counts as empty.
    EXPECT_TRUE(IsDirEmpty(withSubdir / "missing"));
}

TEST(PathUtils, CanWriteDirSkipsTakenProbeNamesAndLeavesThem)
{
    TempDir dir;
    dir.Write("tst0.tmp", "keep0");
    dir.Write("tst1.tmp", "keep1");
    EXPECT_TRUE(CanWriteDir(dir.Path()));
    EXPECT_EQ(TempDir::Read(dir / "tst0.tmp"), "keep0");
    EXPECT_EQ(TempDir::Read(dir / "tst1.tmp"), "keep1");
    EXPECT_FALSE(platform::PathExists(dir / "tst2.tmp"));
    EXPECT_EQ(platform::ListDirectory(dir.Path())->size(), 2u);
}

#ifdef __linux__
// A setup killed during the path check must leave nothing in the target: the
// next run would find the folder not empty and ask, or refuse. So the probe
// never gets a name there.
TEST(PathUtils, CanWriteDirNeverNamesItsProbe)
{
    TempDir dir;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    EXPECT_TRUE(CanWriteDir(dir.Path()));
    alignas(inotify_event) char events[4096];
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << "a name appeared in the folder";
    ::close(watch);
    EXPECT_TRUE(IsDirEmpty(dir.Path()));
}
#endif

#ifndef _WIN32
// A read-only folder refuses new files on POSIX only; Windows keeps the bit for the shell.
TEST(PathUtils, CanWriteDirRefusesMissingAndReadOnlyDirectories)
{
    TempDir dir;
    EXPECT_FALSE(CanWriteDir(dir / "missing"));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(CanWriteDir(dir.Path()));
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
}
#endif

TEST(PathUtils, DiskFreeBytesOfExistingAndNotYetCreatedPaths)
{
    TempDir dir;
    const double free = DiskFreeBytes(dir.Path());
    EXPECT_GT(free, 0);
    // A target that does not exist yet is measured on the volume it would land on.
    EXPECT_GT(DiskFreeBytes(dir / "not/yet/made"), 0);
    EXPECT_NEAR(DiskFreeBytes(dir / "not/yet/made"), free, 64.0 * 1024 * 1024);
}

} // namespace
} // namespace norva
