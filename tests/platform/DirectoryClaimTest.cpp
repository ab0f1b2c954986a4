#include "platform/DirectoryClaim.h"

#include "tests/support/SecondProcess.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace norva::platform {
namespace {

using test::ChildProcess;
using test::TempDir;

constexpr const char* kHeldVariable = "NORVA_CLAIM_TO_HOLD";

// Run by HeldElsewhere as a process of its own: claims the directory, says
// whether it holds it and keeps it until its input closes or it is killed.
TEST(DirectoryClaim, HolderInAProcessOfItsOwn)
{
    const char* directory = std::getenv(kHeldVariable);
    if (directory == nullptr || *directory == '\0')
        GTEST_SKIP() << "the other process of AnotherProcessIsRefusedUntilItsHolderEnds";
    std::cout << (ClaimDirectory(directory) ? "held" : "refused") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

// Another process (this test program) claims the directory and holds it
// until it is killed.
std::unique_ptr<ChildProcess> HeldElsewhere(const std::string& directory)
{
    auto child = test::StartTestCase("DirectoryClaim.HolderInAProcessOfItsOwn", {}, {{kHeldVariable, directory}});
    EXPECT_EQ(test::AnswerOf(*child, {"held", "refused"}), "held");
    return child;
}

TEST(DirectoryClaim, AnotherProcessIsRefusedUntilItsHolderEnds)
{
    TempDir dir;
    test::SetEnvironment("NORVA_RUNTIME_DIR", dir / "runtime");
    std::filesystem::create_directories(TempDir::Utf8Path(dir / "Цель/sub"));
    const std::string target = dir / "Цель";
    std::string slashed = target;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
#ifndef _WIN32
    std::filesystem::create_directory_symlink(dir / "Цель", dir / "link");
#endif

    auto holder = HeldElsewhere(target);
    const struct {
        const char* what;
        std::string directory;
        bool granted;
    } cases[] = {
        {"the same directory", target, false},
        {"with a separator at its end", target + TempDir::Native("/"), false},
        {"spelled with a detour", dir / "Цель/sub/..", false},
#ifdef _WIN32
        // The file system ignores letter case and takes "/" too.
        {"in other letter case", dir / "ЦЕЛЬ", false},
        {"with forward slashes", slashed, false},
#else
        {"through a link", dir / "link", false},
        {"in other letter case: another directory", dir / "ЦЕЛЬ", true},
#endif
        {"a folder below it", dir / "Цель/sub", true},
        {"a directory that is not there yet", dir / "new", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClaimDirectory(c.directory), c.granted) << c.what;

    holder->Kill();
    holder->Wait();
    EXPECT_TRUE(ClaimDirectory(target));
    // Ours now, and ours again.
    EXPECT_TRUE(ClaimDirectory(target));
    test::UnsetEnvironment("NORVA_RUNTIME_DIR");
}

// A setup claims its directories before it makes them: the claim of one not
// there yet, with or without its separator at the end, is the claim of the
// directory once it is made.
TEST(DirectoryClaim, ADirectoryClaimedBeforeItIsMadeStaysClaimed)
{
    TempDir dir;
    test::SetEnvironment("NORVA_RUNTIME_DIR", dir / "runtime");
    for (const std::string& spelled : {dir / "Новый/", dir / "другой"}) {
        SCOPED_TRACE(spelled);
        auto holder = HeldElsewhere(spelled);
        std::filesystem::create_directories(TempDir::Utf8Path(spelled));
        const std::string plain = spelled.back() == '/' || spelled.back() == '\\' ? spelled.substr(0, spelled.size() - 1)
                                                                                  : spelled;
        EXPECT_FALSE(ClaimDirectory(plain));
        EXPECT_FALSE(ClaimDirectory(plain + TempDir::Native("/")));
    }
    test::UnsetEnvironment("NORVA_RUNTIME_DIR");
}

#ifndef _WIN32
// A claim's lock file lives as long as the claim: a process that ends
// normally takes its file away, so that none pile up in the runtime
// folder; one that is killed leaves its file, which the next claim of the
// directory takes over. (Windows' claims are named objects, which go with
// their process.)
TEST(DirectoryClaim, AProcessThatEndsLeavesNoLockFileBehind)
{
    TempDir dir;
    test::SetEnvironment("NORVA_RUNTIME_DIR", dir / "runtime");
    std::filesystem::create_directories(dir / "runtime");
    const auto lockFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "runtime"))
            count += entry.path().filename().string().starts_with("claim-") ? 1 : 0;
        return count;
    };
    auto ended = HeldElsewhere(dir / "a");
    EXPECT_EQ(lockFiles(), 1);
    ended->CloseInput();
    EXPECT_EQ(ended->Wait(), 0);
    EXPECT_EQ(lockFiles(), 0);

    auto killed = HeldElsewhere(dir / "a");
    killed->Kill();
    killed->Wait();
    EXPECT_EQ(lockFiles(), 1);
    EXPECT_TRUE(ClaimDirectory(dir / "a"));
    EXPECT_EQ(lockFiles(), 1);
    test::UnsetEnvironment("NORVA_RUNTIME_DIR");
}
#endif

} // namespace
} // namespace norva::platform
