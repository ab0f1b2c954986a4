#include "install/steps/UninstallEntry.h"
#include "platform/FileSystem.h"
#include "platform/MachineStore.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Unchangeable.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace norva {
namespace {

using test::InstallFixture;
namespace fs = std::filesystem;

constexpr const char* kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zet";

TEST(UninstallDisplayNameTest, TheProgramNameIsAddedUnlessTheFolderHoldsIt)
{
    EXPECT_EQ(UninstallDisplayName("НорваСофт", "Зет"), "НорваСофт (Зет)");
    EXPECT_EQ(UninstallDisplayName("НорваСофт Зет 7", "Зет"), "НорваСофт Зет 7");
    EXPECT_EQ(UninstallDisplayName("", "Зет"), " (Зет)");
    // The program name counts only in its own letter case.
    EXPECT_EQ(UninstallDisplayName("зет", "Зет"), "зет (Зет)");
}

class UninstallEntryTest : public InstallFixture {
protected:
    void Register(const std::string& ini, const std::string& programKey = "Zet")
    {
        MakePackage({{"user\\x", "x"}}, ini);
        TInstallPlan plan = Plan(stFull);
        plan.ProgramKey = programKey;
        TRunContext run(plan, observer_, Archive(), Ini());
        TUninstallEntryStep().Run(run);
    }
};

TEST_F(UninstallEntryTest, TheCommandPointsIntoTheUserSection)
{
    Register("[Common]\r\nUninstallCommand=%UserPath%Bin\\Remove.exe /q %UserPath%\r\n");
    // The user path holds a blank: the program's path goes in quotes.
#ifdef _WIN32
    // Windows reads the command as written: "/q" is a switch there.
    const std::string command = "\"" + UserPath() + "Bin\\Remove.exe\" /q " + UserPath();
#else
    const std::string command = "\"" + UserPath() + "Bin/Remove.exe\" /q " + UserPath();
#endif
    EXPECT_EQ(platform::ReadMachineValue(kKey, "UninstallString"), command);
    EXPECT_EQ(platform::ReadMachineValue(kKey, "DisplayIcon"), command);
    EXPECT_EQ(platform::ReadMachineValue(kKey, "DisplayName"), "Зет Бухгалтерия");
}

// A package may spell the program's folder otherwise than the folder the
// run made for its log (or an older installation has): the entry names the
// file as it lies on disk, which a file system that minds letter case needs.
TEST_F(UninstallEntryTest, TheEntryNamesTheProgramAsItIsSpelledOnDisk)
{
    const struct {
        const char* what;
        std::string configured;
        std::string installed;  // below the user section
        std::string command;    // the same
    } cases[] = {
        // The user path holds a blank, so every program path gets quotes.
        {"unquoted", "%UserPath%bin\\uninstall --quiet", "Bin/uninstall", "Bin/uninstall\" --quiet"},
        {"quoted", "\"%UserPath%BIN\\Setup-Remove\" %UserPath%", "Bin/setup-remove", "Bin/setup-remove\" "},
        {"not installed", "%UserPath%Tools\\remove", "Bin/setup-remove", "Tools/remove\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(test::TempDir::Utf8Path(UserPath()));
        dir_.Write("Рабочее место/" + c.installed, "#!/bin/sh\n");
        MakePackage({{"user\\x", "x"}}, "[Common]\r\nUninstallCommand=" + c.configured + "\r\n");
        TInstallPlan plan = Plan(stFull);
        TRunContext run(plan, observer_, Archive(), Ini());
        TUninstallEntryStep().Run(run);
        std::string expected = "\"" + UserPath() + test::TempDir::Native(c.command);
        if (c.configured.front() == '"')
            expected += UserPath();
        EXPECT_EQ(platform::ReadMachineValue(kKey, "UninstallString"), expected);
    }
}

TEST_F(UninstallEntryTest, NoCommandOrNoKeyLeavesTheListAlone)
{
    Register("[Common]\r\nProgramName=Зет\r\n");
    Register("[Common]\r\nUninstallCommand=remove\r\n", "");
    EXPECT_FALSE(platform::ReadMachineValue(kKey, "DisplayName").has_value());
    EXPECT_FALSE(platform::ReadMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", "DisplayName"));
}

TEST_F(UninstallEntryTest, AStoreThatRefusesIsNoFailure)
{
    fs::create_directories(dir_ / "store");
    const test::Unchangeable locked(dir_ / "store");
    if (!locked.Active())
        GTEST_SKIP() << "this file system cannot lock a folder";
    EXPECT_NO_THROW(Register("[Common]\r\nUninstallCommand=remove\r\n"));
    EXPECT_FALSE(platform::ReadMachineValue(kKey, "DisplayName").has_value());
}

} // namespace
} // namespace norva
