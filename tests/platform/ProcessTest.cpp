#include "platform/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <thread>

namespace norva::platform {
namespace {

using test::TempDir;

// Waits a little for a file that a started program writes.
bool AppearsSoon(const std::string& path)
{
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessTest, StartsTheFileItselfWhateverItsNameHolds)
{
    const char* names[] = {"plain", "with blank", "semi;touch pwned", "$(touch pwned)", "quote\"d"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string marker = dir / "started";
        // Renamed when written, so that it never shows up empty.
        const std::string program =
            dir.Write(name, "#!/bin/sh\npwd > '" + marker + ".new' && mv '" + marker + ".new' '" + marker + "'\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        ASSERT_TRUE(StartDetachedProgram(program));
        ASSERT_TRUE(AppearsSoon(marker));
        EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
        // It runs in the setup's own current directory.
        EXPECT_EQ(TempDir::Read(marker), std::filesystem::current_path().string() + "\n");
    }
}

TEST(ProcessTest, MissingOrNotExecutableFilesAreNotStarted)
{
    TempDir dir;
    EXPECT_FALSE(StartDetachedProgram(dir / "missing"));
    const std::string data = dir.Write("data.txt", "not a program\n");
    std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(StartDetachedProgram(data));
}

} // namespace
} // namespace norva::platform
