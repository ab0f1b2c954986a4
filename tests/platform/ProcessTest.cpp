/*
 * Runs real programs through the two ways of starting one. StartDetachedProgram does not hand back
 * the program's result, so its test writes a shell script that leaves a marker file and polls for
 * it. RunProgram returns once the program is done, so its exit code and output can be checked
 * directly. Both tests use names or arguments that a shell would act on, to show that none reads
 * them.
 */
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
    // 200 tries with 10 ms between them give a slow start about two seconds before the test fails.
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
        // The script is started as a file, so it needs the execute permission.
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
    // The file exists but lacks the execute permission, so the refusal must come from that and not
    // from a missing path.
    std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(StartDetachedProgram(data));
}

TEST(ProcessTest, RunProgramWaitsAndAnswersTheExitCode)
{
    TempDir dir;
    const std::string out = dir / "arguments";
    const struct {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        // No value stands for a run without an exit code: the program could not be started, or a
        // signal ended it.
        std::optional<int> exitCode;
    } cases[] = {
        {"found in PATH", "true", {}, 0},
        {"an exit code", "sh", {"-c", "exit 3"}, 3},
        {"arguments reach it as they are, no shell reading them", "sh",
         {"-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$(touch pwned)", "'q'"}, 0},
        {"a missing program", dir / "missing", {}, std::nullopt},
        {"ended by a signal", "sh", {"-c", "kill -TERM $$"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunProgram(c.program, c.arguments), c.exitCode);
    }
    // For sh -c the first argument after the script is $0, here the output path, and the other
    // three are "$@". Each is printed with a "|" behind it, so a split or expanded argument would
    // show.
    EXPECT_EQ(TempDir::Read(out), "a b|$(touch pwned)|'q'|");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

} // namespace
} // namespace norva::platform
