/*
 * Tests how a registry tree gets to its file and what the disk holds when that goes wrong.
 * WriteRegistryFile is called directly with ready images to check the backup, lock, age and
 * replacement rules, while Flush and WaitForFlushes are run through a live TShareRegistry. Helper
 * processes hold the lock, get killed while flushing or write at the same time as others; a test
 * reads the helper's ready line before it relies on the lock. File contents are compared byte for
 * byte or loaded as a tree.
 */
#include "registry/RegistryFileWriter.h"
#include "registry/RegistryImage.h"
#include "registry/ShareRegistry.h"

#include "platform/FileSystem.h"
#include "tests/registry/ChildProcess.h"
#include "tests/registry/ImageBuilder.h"
#include "tests/registry/RegistryFixture.h"
#include "tests/support/Unchangeable.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FullVolume.h"
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace norva {
namespace {

namespace fs = std::filesystem;

class RegistryFlushTest : public test::RegistryFixture {
protected:
    std::string File() const { return dir_ / "Profile.pvx"; }
    std::string Backup() const { return dir_ / "Profile.bkp"; }

    // The image's length follows the value's length, which the backup tests rely on: 1, 2 and 3
    // give images of one size, 44 gives another.
    static std::string Image(const std::string& value)
    {
        return test::ImageBuilder().Node("Норва-Софт", "", 0, 1).Node("v", value, 1, 0).Bytes();
    }

    // The tree that a file holds, read by a registry of its own.
    std::vector<RegistryEntry> EntriesOfFile(const std::string& path) const
    {
        // A registry opened on the same path would join the live tree in shared memory; the copy
        // under another path makes this one load the bytes from disk.
        const std::string copy = dir_.Write("copy/Profile.pvx", test::TempDir::Read(path));
        return TShareRegistry(copy).Entries();
    }

    // True when the file holds a whole registry image.
    static bool IsWholeImage(const std::string& path)
    {
        TShareMemManager block("check", 262144);
        RegistryTree tree(block);
        tree.CreateRoot();
        try {
            ReadImage(test::TempDir::Read(path), tree, path);
            return true;
        } catch (const Exception&) {
            return false;
        }
    }
};

TEST_F(RegistryFlushTest, BackupNameReplacesTheExtension)
{
    EXPECT_EQ(BackupName("/a/Profile.pvx"), "/a/Profile.bkp");
    EXPECT_EQ(BackupName("/a.b/Profiles"), "/a.b/Profiles.bkp");
    EXPECT_EQ(BackupName("/a/x.bkp"), "/a/x.bkp");
}

TEST_F(RegistryFlushTest, BackupIsRenewedOnlyWhenTheSizeChanged)
{
    dir_.Write("Profile.pvx", Image("1"));
    ASSERT_TRUE(WriteRegistryFile(File(), Image("2")));
    EXPECT_EQ(test::TempDir::Read(Backup()), Image("1"));
    EXPECT_EQ(test::TempDir::Read(File()), Image("2"));

    // The size that counts is that of the file about to be replaced, not of the new image. Image 2
    // is as long as the backup, so the backup stays at image 1.
    ASSERT_TRUE(WriteRegistryFile(File(), Image("3")));
    EXPECT_EQ(test::TempDir::Read(Backup()), Image("1"));
    EXPECT_EQ(test::TempDir::Read(File()), Image("3"));

    // The file still has the backup's size: the backup stays.
    ASSERT_TRUE(WriteRegistryFile(File(), Image("44")));
    EXPECT_EQ(test::TempDir::Read(Backup()), Image("1"));
    EXPECT_EQ(test::TempDir::Read(File()), Image("44"));

    // Now the file holds image 44, whose size differs from that of the backup, so 44 is what gets
    // backed up.
    ASSERT_TRUE(WriteRegistryFile(File(), Image("555")));
    EXPECT_EQ(test::TempDir::Read(Backup()), Image("44"));
    EXPECT_EQ(test::TempDir::Read(File()), Image("555"));
}

// The backup's name may hold another file's backup (the setup archive backs
// up Profiles.~mp as Profiles.bkp beside Profiles.map): that one is not the
// writer's to replace.
TEST_F(RegistryFlushTest, ABackupNameThatHoldsAnotherFileIsLeftAlone)
{
    dir_.Write("Profile.pvx", Image("1"));
    // In both rounds the file and the backup differ in size, so size alone would call for a new
    // backup. A text file and an empty one must both survive that.
    for (const std::string& other : {std::string("[Норва-Софт\\Базы]\r\n\"a\"=string:1\r\n"), std::string()}) {
        dir_.Write("Profile.bkp", other);
        ASSERT_TRUE(WriteRegistryFile(File(), Image("22" + other)));
        EXPECT_EQ(test::TempDir::Read(Backup()), other);
        EXPECT_EQ(test::TempDir::Read(File()), Image("22" + other));
    }
}

TEST_F(RegistryFlushTest, MissingFileIsCreatedWithoutBackup)
{
    ASSERT_TRUE(WriteRegistryFile(File(), Image("1")));
    EXPECT_EQ(test::TempDir::Read(File()), Image("1"));
    EXPECT_FALSE(platform::PathExists(Backup()));
    EXPECT_FALSE(WriteRegistryFile(dir_ / "no-folder/x.pvx", Image("1")));
}

#ifndef _WIN32
// A file made new takes its name whole or not at all: a cut or empty one
// could be read by no registry after, so every later run would fail on it.
TEST_F(RegistryFlushTest, ANewFileOnAFullDiskIsWholeOrNotThere)
{
    const std::string folder = dir_ / "full";
    const std::string file = folder + "/Profile.pvx";
    struct Case {
        const char* what;
        std::function<std::string()> act;  // answers the failure
    } cases[] = {
        {"a registry opened on no file",
         [&] {
             try {
                 TShareRegistry registry(file);
             } catch (const Exception& error) {
                 return std::string(error.what());
             }
             return std::string("no failure");
         }},
        {"a flush to no file", [&] { return std::string(WriteRegistryFile(file, Image("1")) ? "written" : "not written"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(folder);
        const test::FullVolume volume(folder, 0);
        if (!volume.Mounted())
            GTEST_SKIP() << "mounting needs privileges this run lacks";
        const std::string failure = c.act();
        EXPECT_TRUE(failure == "Не могу создать файл " + file || failure == "not written") << failure;
        EXPECT_FALSE(platform::PathExists(file));
        // The same path must work once there is room, which also shows that the failed attempt
        // left nothing behind that blocks a new start.
        ASSERT_TRUE(volume.MakeRoom());
        EXPECT_NO_THROW(TShareRegistry registry(file));
    }
}
#endif

TEST_F(RegistryFlushTest, ReadOnlyFileBecomesWritableAndIsWritten)
{
    dir_.Write("Profile.pvx", Image("1"));
    ASSERT_TRUE(platform::SetAttributes(File(), platform::faReadOnly));
    ASSERT_TRUE(WriteRegistryFile(File(), Image("2")));
    EXPECT_EQ(test::TempDir::Read(File()), Image("2"));
    EXPECT_EQ(platform::GetAttributes(File()).value_or(platform::faReadOnly) & platform::faReadOnly, 0u);
}

TEST_F(RegistryFlushTest, LockHeldByAnotherProcessBeyondTheWaitKeepsTheOldFile)
{
    dir_.Write("Profile.pvx", Image("1"));
    test::ChildProcess holder({REGISTRY_HELPER, "lock", File()});
    ASSERT_EQ(holder.ReadLine(), "ready");
    // The helper keeps the lock until its input closes, so the 300 ms run out. The backup is
    // checked as well, because a refused writer must not have made one.
    EXPECT_FALSE(WriteRegistryFile(File(), Image("22"), 300));
    EXPECT_EQ(test::TempDir::Read(File()), Image("1"));
    EXPECT_FALSE(platform::PathExists(Backup()));
    // Once the holder is gone, the next writer gets through.
    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_TRUE(WriteRegistryFile(File(), Image("22"), 300));
    EXPECT_EQ(test::TempDir::Read(File()), Image("22"));
}

TEST_F(RegistryFlushTest, RegistryFlushGivesUpAfterThreeSecondsOfRefusedLocks)
{
    {
        // Opening a registry on no file creates it, so the helper has a file to lock and there are
        // contents to compare with later.
        TShareRegistry registry(File());
    }
    const std::string before = test::TempDir::Read(File());
    test::ChildProcess holder({REGISTRY_HELPER, "lock", File()});
    ASSERT_EQ(holder.ReadLine(), "ready");
    const auto start = std::chrono::steady_clock::now();
    {
        TShareRegistry registry(File());
        registry.OpenKey("Норва-Софт\\A");
        registry.WriteString("x", "1");
        registry.Flush();
        EXPECT_FALSE(registry.WaitForFlushes());
    }
    // The clock started before the registry was opened, so this proves a lower bound: the flush
    // kept trying for the whole wait before it gave up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kFlushLockWaitMs));
    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(test::TempDir::Read(File()), before);
}

TEST_F(RegistryFlushTest, WriterKilledMidFlushNeverLeavesADamagedFile)
{
    // The fixed seed repeats the same pauses in each run. They last 20 to 79 ms, so the kills can
    // land at different points of the helper's loop of 300 writes and a flush.
    std::minstd_rand random(7);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        test::ChildProcess writer({REGISTRY_HELPER, "flushloop", File()});
        ASSERT_EQ(writer.ReadLine(), "ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
        writer.Kill();
        writer.Wait();
        EXPECT_TRUE(IsWholeImage(File()));
        EXPECT_TRUE(!platform::PathExists(Backup()) || IsWholeImage(Backup()));
    }
    // The last writer died alone and left its blocks; the next user clears them.
    {
        TShareRegistry next(File());
        EXPECT_EQ(next.UserCount(), 1);
    }
    EXPECT_EQ(LeftoverCount(), 0);
}

TEST_F(RegistryFlushTest, FlushesInARowLeaveTheNewestTreeInTheFile)
{
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        test::TempDir own;
        const std::string file = own / "Profile.pvx";
        TShareRegistry registry(file);
        registry.OpenKey("Норва-Софт\\Пакеты");
        // The batches overwrite the same 300 values, and a flush is asked for without waiting for
        // the one before. An older image landing last would show in the file as a batch number
        // below 4.
        for (int batch = 0; batch < 5; ++batch) {
            for (int i = 0; i < 300; ++i)
                registry.WriteString("Значение " + std::to_string(i), "пакет " + std::to_string(batch));
            registry.Flush();
        }
        ASSERT_TRUE(registry.WaitForFlushes());
        const std::vector<RegistryEntry> written = EntriesOfFile(file);
        const std::vector<RegistryEntry> live = registry.Entries();
        ASSERT_EQ(written.size(), live.size());
        for (size_t i = 0; i < live.size(); ++i)
            ASSERT_EQ(written[i].name + "=" + written[i].value, live[i].name + "=" + live[i].value) << i;
    }
}

TEST_F(RegistryFlushTest, ProcessesWritingAndFlushingAtOnceLeaveTheUnionInTheFile)
{
    // With 200 values and a flush after every 10, each writer flushes 20 times, the last time
    // right after its last value. Together 800 values must be found, from P0.0 to P3.199.
    constexpr int kWriters = 4, kValues = 200, kEvery = 10;
    std::vector<std::unique_ptr<test::ChildProcess>> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(std::make_unique<test::ChildProcess>(std::vector<std::string> {
            REGISTRY_HELPER, "writeflush", File(), "P" + std::to_string(w), std::to_string(kValues), std::to_string(kEvery)}));
    for (auto& writer : writers)
        EXPECT_EQ(writer->WaitFor(60000), 0);
    // Every writer is gone: the next user reads the file.
    TShareRegistry registry(File());
    EXPECT_EQ(registry.UserCount(), 1);
    registry.OpenKey("Норва-Софт\\Общий");
    int missing = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; ++i)
            missing += registry.ReadString("P" + std::to_string(w) + "." + std::to_string(i), "нет") == std::to_string(i) ? 0 : 1;
    EXPECT_EQ(missing, 0);
}

TEST_F(RegistryFlushTest, AnImageOlderThanTheFilesIsNotWritten)
{
    dir_.Write("Profile.pvx", Image("1"));
    std::vector<std::string> told;
    // The three callbacks tell whether the files hold something newer, claim the place for the
    // image, and take the claim back when the write fails. The list told records the last two in
    // order.
    const auto age = [&](bool newerOnDisk) {
        return ImageAge {[=] { return newerOnDisk; }, [&] { told.push_back("claim"); }, [&] { told.push_back("unclaim"); }};
    };
    // Skipping an outdated image counts as success: the result is true although the file keeps
    // image 1, and no claim is made.
    EXPECT_TRUE(WriteRegistryFile(File(), Image("2"), kFlushLockWaitMs, age(true)));
    EXPECT_EQ(test::TempDir::Read(File()), Image("1"));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(WriteRegistryFile(File(), Image("3"), kFlushLockWaitMs, age(false)));
    EXPECT_EQ(test::TempDir::Read(File()), Image("3"));
    EXPECT_EQ(told, std::vector<std::string> {"claim"});
#ifndef _WIN32
    // A full disk: the image did not land, and its claim goes back.
    told.clear();
    {
        // The limit is one byte short of the image, so the write cannot finish; the old file must
        // come through unchanged.
        const test::FileSizeLimit full(Image("3").size() - 1);
        EXPECT_FALSE(WriteRegistryFile(File(), std::string(Image("3").size(), 'x'), kFlushLockWaitMs, age(false)));
    }
    EXPECT_EQ(told, (std::vector<std::string> {"claim", "unclaim"}));
    EXPECT_EQ(test::TempDir::Read(File()), Image("3"));
#endif
}

#ifndef _WIN32
TEST_F(RegistryFlushTest, ReplacementKeepsModeOwnerAndTheLink)
{
    const std::string target = dir_.Write("real/Profile.pvx", Image("1"));
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    // Giving a file to another owner takes root, so the owner is checked only then; the mode is
    // checked in either case.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    }
    ASSERT_EQ(::symlink("real/Profile.pvx", File().c_str()), 0);

    ASSERT_TRUE(WriteRegistryFile(File(), Image("22")));
    struct stat link {}, info {};
    ASSERT_EQ(::lstat(File().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
    }
    EXPECT_EQ(test::TempDir::Read(target), Image("22"));
    // The backup goes beside the real file that the link leads to, not beside the link.
    EXPECT_EQ(test::TempDir::Read(dir_ / "real/Profile.bkp"), Image("1"));
    EXPECT_FALSE(platform::PathExists(Backup()));
}
#endif

TEST_F(RegistryFlushTest, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace)
{
    const std::string file = dir_.Write("locked/Profile.pvx", Image("1"));
    test::Unchangeable folder(dir_ / "locked");
    if (!folder.Active()) {
        GTEST_SKIP() << "the folder cannot be made unchangeable here";
    }
    // The folder takes no new names, so neither a temporary file nor a backup can be made beside
    // the file. The writer falls back to writing the file itself and still reports success.
    ASSERT_TRUE(WriteRegistryFile(file, Image("333")));
    EXPECT_EQ(test::TempDir::Read(file), Image("333"));
    EXPECT_FALSE(platform::PathExists(file + ".~~~"));
    EXPECT_FALSE(platform::PathExists(dir_ / "locked/Profile.bkp"));
}

} // namespace
} // namespace norva
