#include "registry/RegistryFileWriter.h"
#include "registry/RegistryImage.h"
#include "registry/ShareRegistry.h"

#include "platform/FileSystem.h"
#include "tests/registry/ChildProcess.h"
#include "tests/registry/ImageBuilder.h"
#include "tests/registry/RegistryFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace norva {
namespace {

class RegistryFlushTest : public test::RegistryFixture {
protected:
    std::string File() const { return dir_ / "Profile.pvx"; }
    std::string Backup() const { return dir_ / "Profile.bkp"; }

    static std::string Image(const std::string& value)
    {
        return test::ImageBuilder().Node("Норва-Софт", "", 0, 1).Node("v", value, 1, 0).Bytes();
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

    ASSERT_TRUE(WriteRegistryFile(File(), Image("3")));
    EXPECT_EQ(test::TempDir::Read(Backup()), Image("1"));
    EXPECT_EQ(test::TempDir::Read(File()), Image("3"));

    // The file still has the backup's size: the backup stays.
    ASSERT_TRUE(WriteRegistryFile(File(), Image("44")));
    EXPECT_EQ(test::TempDir::Read(Backup()), Image("1"));
    EXPECT_EQ(test::TempDir::Read(File()), Image("44"));

    ASSERT_TRUE(WriteRegistryFile(File(), Image("555")));
    EXPECT_EQ(test::TempDir::Read(Backup()), Image("44"));
    EXPECT_EQ(test::TempDir::Read(File()), Image("555"));
}

TEST_F(RegistryFlushTest, MissingFileIsCreatedWithoutBackup)
{
    ASSERT_TRUE(WriteRegistryFile(File(), Image("1")));
    EXPECT_EQ(test::TempDir::Read(File()), Image("1"));
    EXPECT_FALSE(platform::PathExists(Backup()));
    EXPECT_FALSE(WriteRegistryFile(dir_ / "no-folder/x.pvx", Image("1")));
}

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
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kFlushLockWaitMs));
    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(test::TempDir::Read(File()), before);
}

TEST_F(RegistryFlushTest, WriterKilledMidFlushNeverLeavesADamagedFile)
{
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

} // namespace
} // namespace norva
