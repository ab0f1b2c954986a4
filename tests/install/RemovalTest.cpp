// Removing an installed workplace: the machine as it was before, except what
// the user made; the common section while other workplaces use it.
#include "config/PathUtils.h"
#include "install/InstallRun.h"
#include "install/Removal.h"
#include "install/TargetMark.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MachineStore.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/PendingRemovals.h"
#include "tests/support/WideText.h"
#include "tests/support/SecondProcess.h"
#include "tests/support/ShortcutReader.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/support/Unchangeable.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <thread>

namespace norva {
namespace {

using test::InstallFixture;
using test::PackageItem;
using test::Snapshot;
using test::TempDir;
namespace fs = std::filesystem;

// The program's configuration with a remover in the user section.
const std::string kIniWithRemover = [] {
    std::string ini = test::kProductIni;
    ini.replace(ini.find("\"%UserPath%Bin\\Uninstall.exe\" /u"), std::strlen("\"%UserPath%Bin\\Uninstall.exe\" /u"),
                "%UserPath%Bin\\setup-remove");
    return ini;
}();

std::vector<PackageItem> ProductWithRemover()
{
    std::vector<PackageItem> items = test::ProductItems();
    items.push_back({"user\\Bin\\setup-remove", "#!/bin/sh\n"});
    return items;
}

constexpr const char* kStepVariable = "NORVA_REMOVAL_STEP";

class RemovalTest : public InstallFixture {
protected:
    void SetUp() override
    {
        // A second process opens its parent's package when it installs.
        if (test::ParentFolder().empty())
            MakePackage(ProductWithRemover(), kIniWithRemover);
    }

    void Install(TInstallPlan plan)
    {
        TInstallRun run(plan, observer_, Archive(), Ini());
        ASSERT_EQ(run.Execute(), TRunState::Finished) << run.ErrorMessage();
    }

    TInstallPlan SecondWorkplace() const
    {
        TInstallPlan plan = Plan(stAddUser);
        plan.UserPath = dir_ / "Второе место/";
        plan.ProgramFolder = "Зет Второе";
        plan.DesktopShortcuts = false;
        return plan;
    }

    // This test program again, in this test's folder, for one step
    // (AStepInAProcessOfItsOwn): "install" the product or "remove" it, which
    // says "removing" when it begins and then how it ended. Every setup run
    // of a process claims its folders until the process ends, so a removal
    // cut off and run again, or one that meets a setup still running, needs
    // processes of its own.
    std::unique_ptr<test::ChildProcess> StartInAProcessOfItsOwn(const std::string& step) const
    {
        return test::StartTestCase("RemovalTest.AStepInAProcessOfItsOwn", dir_.Path(), {{kStepVariable, step}});
    }

    TRemovalReport Remove(const std::string& userPath, const TRemovalOptions& options = {})
    {
        const std::optional<TInstallation> installation = FindInstallation(userPath);
        if (!installation) {
            ADD_FAILURE() << "no installation at " << userPath;
            return {};
        }
        return RemoveInstallation(*installation, options);
    }

    // The sections, the user's folders and the machine store's keys.
    std::map<std::string, std::map<std::string, std::string>> Machine() const
    {
        std::map<std::string, std::map<std::string, std::string>> state;
        for (const std::string& root : {CommonPath(), UserPath(), dir_ / "home", dir_ / "store"})
            state[root] = platform::PathExists(root) ? Snapshot(root) : std::map<std::string, std::string>{};
        return state;
    }
};

TEST_F(RemovalTest, InstallThenRemoveLeavesTheMachineAsItWasButForWhatTheUserMade)
{
    // What was there before: a folder with the user's own file on the
    // desktop, a stored value of another program.
    dir_.Write("home/Desktop/мой.txt", "моё");
    platform::WriteMachineValue("Software\\Other", "Path", "/srv/other/");
    auto before = Machine();
    Install(Plan(stFull));
    dir_.Write("Рабочее место/заметки.txt", "пользователь");
    dir_.Write("Рабочее место/Readme.txt", "изменён пользователем");

    const TRemovalReport report = Remove(UserPath());
    EXPECT_EQ(report.Refused, "");
    EXPECT_EQ(report.Remaining, std::vector<std::string>{});
    EXPECT_EQ(report.KeptChanged, std::vector<std::string>{UserPath() + "Readme.txt"});
    EXPECT_TRUE(report.CommonRemoved);
    auto after = Machine();
    // What the user made or changed stays, and with it the section's folder.
    EXPECT_EQ(after[UserPath()].erase("заметки.txt"), 1u);
    EXPECT_EQ(after[UserPath()].erase("Readme.txt"), 1u);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(StoredJournals().empty());
    EXPECT_FALSE(FindInstallation(UserPath()).has_value());
}

// A file that was there before the first installation is the user's, even
// after the installation replaced it: it comes back under its name.
TEST_F(RemovalTest, AFileThereBeforeTheFirstInstallationComesBack)
{
    dir_.Write("Рабочее место/Readme.txt", "свой read-me");
    const auto before = Snapshot(UserPath());
    Install(Plan(stFull));
    ASSERT_EQ(TempDir::Read(UserPath() + "Readme.bkp"), "свой read-me");
    Remove(UserPath());
    EXPECT_EQ(Snapshot(UserPath()), before);
}

TEST_F(RemovalTest, AfterAnUpdateTheUpdatesBackupsGoToo)
{
    Install(Plan(stFull));
    std::vector<PackageItem> items = ProductWithRemover();
    items.push_back({"user\\Help\\new.hlp", "справка"});
    for (PackageItem& item : items) {
        if (!item.content.empty())
            item.content += " (новая сборка)";
    }
    MakePackage(items, kIniWithRemover);
    Install(Plan(stUpdateUser));
    ASSERT_TRUE(platform::PathExists(UserPath() + TempDir::Native("Bin/Zet.bkp")));
    ASSERT_TRUE(platform::PathExists(UserPath() + "Readme.bkp"));
    const TRemovalReport report = Remove(UserPath());
    EXPECT_EQ(report.KeptChanged, std::vector<std::string>{});
    EXPECT_FALSE(platform::PathExists(UserPath()));
    EXPECT_FALSE(platform::PathExists(CommonPath()));
}

TEST_F(RemovalTest, OfTwoWorkplacesTheRemovedOneGoesAndTheOtherStillStarts)
{
    Install(Plan(stFull));
    Install(SecondWorkplace());
    const std::string second = SecondWorkplace().UserPath;
    const auto secondBefore = Snapshot(second);
    const auto map = test::RegistryValues(CommonPath() + TempDir::Native("Profiles/Profiles.map"));

    const TRemovalReport report = Remove(UserPath());
    EXPECT_TRUE(report.CommonInUse);
    EXPECT_FALSE(report.CommonRemoved);
    EXPECT_FALSE(platform::PathExists(UserPath()));
    EXPECT_FALSE(platform::PathExists(Desktop() + TempDir::Native("/Зет") + platform::kShortcutExtension));
    // The other workplace: its files, its entry and link to the common
    // section, the map and its menu are as they were.
    EXPECT_EQ(Snapshot(second), secondBefore);
    const TIniFile profiles(CommonPath() + TempDir::Native("Profiles/Profiles.ini"));
    const std::string entry = TIniFile(second + TempDir::Native("Bin/Zet.cmn")).ReadString("Common", "DefaultUser", "");
    EXPECT_EQ(profiles.ReadString(entry, "Path", ""), second);
    EXPECT_EQ(profiles.ReadSections(), (std::vector<std::string>{"admin", entry}));
    EXPECT_EQ(test::RegistryValues(CommonPath() + TempDir::Native("Profiles/Profiles.map")), map);
    EXPECT_TRUE(platform::PathExists(CommonPath() + TempDir::Native("Data/ledger.ini")));
    EXPECT_TRUE(platform::PathExists(Applications() + TempDir::Native("/Зет Второе/Зет") + platform::kShortcutExtension));
    EXPECT_EQ(platform::ReadMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zet",
                                         "UninstallString"),
              "\"" + second + TempDir::Native("Bin/setup-remove") + "\"");

    // The last workplace takes the common section with it.
    const TRemovalReport last = Remove(second);
    EXPECT_TRUE(last.CommonRemoved);
    EXPECT_FALSE(platform::PathExists(CommonPath()));
    EXPECT_FALSE(platform::PathExists(second));
    EXPECT_TRUE(StoredJournals().empty());
    EXPECT_FALSE(platform::ReadMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zet",
                                            "UninstallString")
                     .has_value());
#ifndef _WIN32
    // The whole key, which is a file of the store's folder here.
    EXPECT_FALSE(platform::PathExists(dir_ / "store/software+microsoft+windows+currentversion+uninstall+zet.key"));
#endif
}

// Two workplaces of one user may share a Programs-menu folder: the later
// installation points its shortcuts at its own section. Whichever goes
// first, once both are removed no shortcut points at a removed workplace
// and the menu is as it was.
TEST_F(RemovalTest, TwoWorkplacesSharingAMenuFolderLeaveNoShortcutOnceBothAreGone)
{
    const struct {
        const char* what;
        bool laterFirst;
    } cases[] = {
        {"the later workplace removed first", true},
        {"the earlier workplace removed first", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TInstallPlan second = SecondWorkplace();
        second.ProgramFolder = Plan(stFull).ProgramFolder;
        for (const std::string& folder : {CommonPath(), UserPath(), second.UserPath, dir_ / "home", dir_ / "state"})
            fs::remove_all(folder);
        // The menu's own folder is there before, as a desktop makes it: made
        // by the earlier run, it would stay once that workplace went first,
        // since nothing records that the later one filled it too.
        fs::create_directories(Desktop());
        fs::create_directories(Applications());
        const auto home = Snapshot(dir_ / "home");
        Install(Plan(stFull));
        Install(second);
        const std::string menu = test::ShortcutFile(Applications() + "/Зет Бухгалтерия/Зет");
        // A shortcut starts its program in its workplace's user section.
        ASSERT_EQ(test::ReadShortcut(menu).workingFolder, second.UserPath);

        Remove(c.laterFirst ? second.UserPath : UserPath());
        if (platform::PathExists(menu)) {
            EXPECT_EQ(test::ReadShortcut(menu).workingFolder, c.laterFirst ? UserPath() : second.UserPath)
                << "a shortcut to the removed workplace stayed";
        }
        Remove(c.laterFirst ? UserPath() : second.UserPath);
        EXPECT_EQ(Snapshot(dir_ / "home"), home);
        EXPECT_TRUE(StoredJournals().empty());
    }
}

TEST_F(RemovalTest, TheCommonOptionsOverruleTheOtherWorkplaces)
{
    const struct {
        const char* what;
        TRemovalOptions options;
        bool commonStays;
    } cases[] = {
        {"--keep-common, the last workplace", {true, false}, true},
        {"--remove-common, another workplace left", {false, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& folder : {CommonPath(), UserPath(), SecondWorkplace().UserPath, dir_ / "state"})
            fs::remove_all(TempDir::Utf8Path(folder));
        Install(Plan(stFull));
        if (!c.commonStays)
            Install(SecondWorkplace());
        const TRemovalReport report = Remove(UserPath(), c.options);
        EXPECT_EQ(platform::PathExists(CommonPath() + TempDir::Native("Data/ledger.ini")), c.commonStays);
        EXPECT_EQ(report.CommonRemoved, !c.commonStays);
        EXPECT_FALSE(platform::PathExists(UserPath()));
    }
}

// An installation from before journals were kept: the log is all there is.
TEST_F(RemovalTest, AnInstallationOnlyItsLogKnowsGoesAsTheLogListsIt)
{
    dir_.Write("Рабочее место/заметки.txt", "пользователь");
    Install(Plan(stFull));
    fs::remove_all(TempDir::Utf8Path(dir_ / "state"));
    const TRemovalReport report = Remove(UserPath());
    EXPECT_EQ(report.Remaining, std::vector<std::string>{});
    EXPECT_EQ(Snapshot(UserPath()).size(), 1u);
    EXPECT_FALSE(platform::PathExists(CommonPath() + TempDir::Native("Data/ledger.ini")));
    EXPECT_FALSE(platform::PathExists(Applications() + TempDir::Native("/Зет Бухгалтерия")));
    EXPECT_FALSE(platform::PathExists(Desktop() + TempDir::Native("/Зет") + platform::kShortcutExtension));
    EXPECT_FALSE(platform::ReadMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zet",
                                            "UninstallString")
                     .has_value());
}

// The log and the link file lie in the user section, where its user (or
// anyone who may write there) can change them: the folder the link file
// names is this workplace's common section only when that folder's profiles
// file lists the workplace. Otherwise an administrator removing a user's
// workplace would remove whatever the log lists there, unchecked.
TEST_F(RemovalTest, AnInstallationOnlyItsLogKnowsRemovesNothingFromAFolderItsLinkFileMerelyNames)
{
    const std::string elsewhere = dir_ / "чужое/";
    const struct {
        const char* what;
        // The profiles file of the folder the link file names; none when empty.
        std::string profiles;
    } cases[] = {
        {"a folder without a profiles file", ""},
        {"a common section without this workplace",
         "[admin]\r\nPassword=\r\n[W2]\r\nComputer=ws2\r\nPath=/srv/other/\r\nEnabled=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& folder : {CommonPath(), UserPath(), elsewhere, dir_ / "state"})
            fs::remove_all(folder);
        Install(Plan(stFull));
        fs::remove_all(dir_ / "state");
        dir_.Write("чужое/важное.txt", "не трогать");
        if (!c.profiles.empty())
            dir_.Write("чужое/Profiles/Profiles.ini", c.profiles);
        const auto before = Snapshot(elsewhere);
        TIniFile(UserPath() + "Bin/_setup.log").WriteString("Events", "000999_FileExtracted", elsewhere + "важное.txt");
        TIniFile(UserPath() + "Bin/Zet.cmn").WriteString("Common", "CommonFolder", elsewhere);

        const TRemovalReport report = Remove(UserPath());
        EXPECT_FALSE(report.CommonRemoved);
        EXPECT_EQ(Snapshot(elsewhere), before);
        EXPECT_FALSE(fs::exists(UserPath() + "Bin/Zet.exe"));
    }
}

TEST_F(RemovalTest, ARemovalIsRefusedWhileAnotherSetupHoldsAFolderOrAnotherWorkplaceMarkedIt)
{
    // This process stands for the setup that still holds the folders it
    // installed into: claims last as long as their process.
    Install(Plan(stFull));
    const auto before = Machine();
    {
        const auto removal = StartInAProcessOfItsOwn("remove");
        EXPECT_EQ(test::AnswerOf(*removal, {"removing", "nothing"}), "removing");
        // The workplace's own folder is the first it claims.
        EXPECT_EQ(removal->ReadLine(), "refused: В каталог «" + UserPath() +
                                           "» сейчас идет установка из другой программы установки. "
                                           "Дождитесь, пожалуйста, ее окончания.");
        EXPECT_EQ(removal->Wait(), 0);
    }
    ASSERT_TRUE(PlaceTargetMark(UserPath(), {"ws2", "0BADF00D", "petrov", "/j"}));
    EXPECT_TRUE(Remove(UserPath()).Refused.starts_with("В каталоге «" + UserPath() + "» не закончена установка"));
    platform::RemoveFile(UserPath() + kMarkFileName);
    EXPECT_EQ(Machine(), before);
}

TEST_F(RemovalTest, WhatCannotBeRemovedIsReportedAndARerunFinishes)
{
    Install(Plan(stFull));
    TRemovalReport report;
    {
        const test::Unchangeable locked(UserPath() + "Bin");
        if (!locked.Active())
            GTEST_SKIP() << "this file system cannot lock a folder";
        report = Remove(UserPath());
    }
    EXPECT_FALSE(report.Remaining.empty());
    // The records stay for the rerun.
    ASSERT_TRUE(FindInstallation(UserPath()).has_value());
    EXPECT_EQ(Remove(UserPath()).Remaining, std::vector<std::string>{});
    EXPECT_FALSE(platform::PathExists(UserPath()));
    EXPECT_FALSE(platform::PathExists(CommonPath()));
}

// A file in use cannot go on Windows: it and the folders that stay only for
// it are given to the system's removal at the next start, in that order, and
// reported; the removal still counts as done. POSIX takes it at once.
TEST_F(RemovalTest, WhatIsInUseGoesAtTheNextStartAndIsReported)
{
    Install(Plan(stFull));
    const std::string program = UserPath() + TempDir::Native("Bin/Zet.exe");
    const std::optional<TInstallation> installation = FindInstallation(UserPath());
    ASSERT_TRUE(installation.has_value());
    TRemovalReport report;
    {
#ifdef _WIN32
        // Held as the system holds a running program's image: others may
        // read it (the removal checks what it holds), not remove it.
        const HANDLE running = ::CreateFileW(test::Utf16(program).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(running, INVALID_HANDLE_VALUE);
        report = RemoveInstallation(*installation, {});
        ::CloseHandle(running);
#else
        const platform::File running = platform::File::Open(program, platform::OpenMode::Read);
        ASSERT_TRUE(running.IsOpen());
        report = RemoveInstallation(*installation, {});
#endif
    }
    EXPECT_EQ(report.Remaining, std::vector<std::string>{});
    EXPECT_EQ(report.KeptChanged, std::vector<std::string>{});
    EXPECT_FALSE(FindInstallation(UserPath()).has_value());
#ifdef _WIN32
    const std::vector<std::string> scheduled = {program, UserPath() + "Bin", StripBackslashes(UserPath())};
    EXPECT_EQ(report.Scheduled, scheduled);
    EXPECT_EQ(test::PendingRemovalsBelow(dir_.Path()), scheduled);
    test::ForgetPendingRemovalsBelow(dir_.Path());
    EXPECT_TRUE(platform::PathExists(program));
    EXPECT_NE(RemovalReportText(*installation, report).find(std::string(kRemovalScheduled) + "\r" + program),
              std::string::npos);
#else
    EXPECT_EQ(report.Scheduled, std::vector<std::string>{});
    EXPECT_FALSE(platform::PathExists(UserPath()));
#endif
}

// Run by ARemovalKilledMidwayAndRunAgainFinishes as a process of its own,
// in that test's folder: the removal that is killed.
TEST_F(RemovalTest, AStepInAProcessOfItsOwn)
{
    const char* step = std::getenv(kStepVariable);
    if (test::ParentFolder().empty() || step == nullptr)
        GTEST_SKIP() << "the other process of the removal tests that need one";
    if (std::string(step) == "install") {
        OpenPackage();
        Install(Plan(stFull));
        return;
    }
    const std::optional<TInstallation> installation = FindInstallation(UserPath());
    std::cout << (installation ? "removing" : "nothing") << std::endl;
    if (!installation)
        return;
    const TRemovalReport report = RemoveInstallation(*installation, {});
    std::cout << (report.Refused.empty() ? "remaining: " + std::to_string(report.Remaining.size())
                                         : "refused: " + report.Refused)
              << std::endl;
}

// The journals go last, newest first: one that will not go (or a kill
// there) leaves the first installation's, which names the common section,
// so that a rerun finds the common section's journals and takes them too.
TEST_F(RemovalTest, AJournalThatWouldNotGoLeavesWhatARerunFindsTheRestBy)
{
    Install(Plan(stFull));
    Install(Plan(stUpdateCommon));
    Install(Plan(stUpdateUser));
    const std::vector<TStoredJournal> journals = StoredJournals();
    ASSERT_EQ(journals.size(), 3u);
    TRemovalReport report;
    {
        const test::Unchangeable locked(journals[1].Folder);
        if (!locked.Active())
            GTEST_SKIP() << "this file system cannot lock a folder";
        report = Remove(UserPath());
    }
    EXPECT_EQ(report.Remaining, std::vector<std::string>{journals[1].Folder});
    EXPECT_EQ(Remove(UserPath()).Remaining, std::vector<std::string>{});
    EXPECT_TRUE(StoredJournals().empty());
    EXPECT_FALSE(fs::exists(CommonPath()));
}

// Cut off at any moment, a removal run again ends where a whole one does.
TEST_F(RemovalTest, ARemovalKilledMidwayAndRunAgainFinishes)
{
    std::mt19937 random(20250612);
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        for (const std::string& folder : {CommonPath(), UserPath(), dir_ / "home", dir_ / "store", dir_ / "state"})
            fs::remove_all(TempDir::Utf8Path(folder));
        fs::create_directories(TempDir::Utf8Path(Desktop()));
        archive_.reset(); // the second process opens it, exclusively
        ASSERT_EQ(StartInAProcessOfItsOwn("install")->Wait(), 0);
        const auto killed = StartInAProcessOfItsOwn("remove");
        ASSERT_EQ(test::AnswerOf(*killed, {"removing", "nothing"}), "removing");
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        killed->Kill();
        killed->Wait();
        const auto again = StartInAProcessOfItsOwn("remove");
        if (test::AnswerOf(*again, {"removing", "nothing"}) == "removing") {
            EXPECT_EQ(again->ReadLine(), "remaining: 0");
        }
        EXPECT_EQ(again->Wait(), 0);
        EXPECT_FALSE(platform::PathExists(UserPath()));
        EXPECT_FALSE(platform::PathExists(CommonPath()));
        // The home holds its desktop only, as before the installation.
        EXPECT_EQ(Snapshot(dir_ / "home").size(), 1u);
        EXPECT_TRUE(StoredJournals().empty());
    }
}

} // namespace
} // namespace norva
