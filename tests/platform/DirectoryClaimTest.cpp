#include "platform/DirectoryClaim.h"

#include "tests/registry/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace norva::platform {
namespace {

using test::ChildProcess;
using test::TempDir;

// Another process claims the directory and holds it until it is killed.
std::unique_ptr<ChildProcess> HeldElsewhere(const std::string& directory)
{
    auto child = std::make_unique<ChildProcess>([directory](int output) {
        const char* answer = ClaimDirectory(directory) ? "held\n" : "refused\n";
        if (::write(output, answer, std::strlen(answer)) < 0)
            return;
        ::pause();
    });
    EXPECT_EQ(child->ReadLine(), "held");
    return child;
}

TEST(DirectoryClaim, AnotherProcessIsRefusedUntilItsHolderEnds)
{
    TempDir dir;
    ::setenv("NORVA_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    std::filesystem::create_directories(dir / "target/sub");
    std::filesystem::create_directory_symlink(dir / "target", dir / "link");
    const std::string target = dir / "target";

    auto holder = HeldElsewhere(target);
    const struct {
        const char* what;
        std::string directory;
        bool granted;
    } cases[] = {
        {"the same directory", target, false},
        {"with a separator at its end", target + "/", false},
        {"through a link", dir / "link", false},
        {"spelled with a detour", dir / "target/sub/..", false},
        {"a folder below it", dir / "target/sub", true},
        {"a directory that is not there yet", dir / "new", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClaimDirectory(c.directory), c.granted) << c.what;

    holder->Kill();
    holder->Wait();
    EXPECT_TRUE(ClaimDirectory(target));
    // Ours now, and ours again.
    EXPECT_TRUE(ClaimDirectory(target));
    ::unsetenv("NORVA_RUNTIME_DIR");
}

// A claim's lock file lives as long as the claim: a process that ends
// normally takes its files away, so that none pile up in the runtime
// folder; one that is killed leaves its file, which the next claim of the
// directory takes over.
TEST(DirectoryClaim, AProcessThatEndsLeavesNoLockFileBehind)
{
    TempDir dir;
    ::setenv("NORVA_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    std::filesystem::create_directories(dir / "runtime");
    const auto lockFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "runtime"))
            count += entry.path().filename().string().starts_with("claim-") ? 1 : 0;
        return count;
    };
    {
        ChildProcess ended([&](int output) {
            const char* answer = ClaimDirectory(dir / "a") && ClaimDirectory(dir / "b") ? "held\n" : "refused\n";
            if (::write(output, answer, std::strlen(answer)) < 0)
                return;
            std::exit(0);
        });
        EXPECT_EQ(ended.ReadLine(), "held");
        EXPECT_EQ(ended.Wait(), 0);
    }
    EXPECT_EQ(lockFiles(), 0);

    auto killed = HeldElsewhere(dir / "a");
    killed->Kill();
    killed->Wait();
    EXPECT_EQ(lockFiles(), 1);
    EXPECT_TRUE(ClaimDirectory(dir / "a"));
    EXPECT_EQ(lockFiles(), 1);
    ::unsetenv("NORVA_RUNTIME_DIR");
}

} // namespace
} // namespace norva::platform
