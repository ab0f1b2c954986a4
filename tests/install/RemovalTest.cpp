// Removing an installed workplace: the machine as it was before, except what
// the user made; the common section while other workplaces use it.
#include "install/InstallRun.h"
#include "install/Removal.h"
#include "install/TargetMark.h"
#include "platform/DirectoryClaim.h"
#include "platform/MachineStore.h"
#include "tests/install/InstallFixture.h"
#include "tests/registry/ChildProcess.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/support/Unchangeable.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

class RemovalTest : public InstallFixture {
protected:
    void SetUp() override { MakePackage(ProductWithRemover(), kIniWithRemover); }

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
            state[root] = fs::exists(root) ? Snapshot(root) : std::map<std::string, std::string>{};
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
    ASSERT_TRUE(fs::exists(UserPath() + "Bin/Zet.bkp"));
    ASSERT_TRUE(fs::exists(UserPath() + "Readme.bkp"));
    const TRemovalReport report = Remove(UserPath());
    EXPECT_EQ(report.KeptChanged, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(UserPath()));
    EXPECT_FALSE(fs::exists(CommonPath()));
}

TEST_F(RemovalTest, OfTwoWorkplacesTheRemovedOneGoesAndTheOtherStillStarts)
{
    Install(Plan(stFull));
    Install(SecondWorkplace());
    const std::string second = SecondWorkplace().UserPath;
    const auto secondBefore = Snapshot(second);
    const auto map = test::RegistryValues(CommonPath() + "Profiles/Profiles.map");

    const TRemovalReport report = Remove(UserPath());
    EXPECT_TRUE(report.CommonInUse);
    EXPECT_FALSE(report.CommonRemoved);
    EXPECT_FALSE(fs::exists(UserPath()));
    EXPECT_FALSE(fs::exists(Desktop() + "/Зет.desktop"));
    // The other workplace: its files, its entry and link to the common
    // section, the map and its menu are as they were.
    EXPECT_EQ(Snapshot(second), secondBefore);
    const TIniFile profiles(CommonPath() + "Profiles/Profiles.ini");
    const std::string entry = TIniFile(second + "Bin/Zet.cmn").ReadString("Common", "DefaultUser", "");
    EXPECT_EQ(profiles.ReadString(entry, "Path", ""), second);
    EXPECT_EQ(profiles.ReadSections(), (std::vector<std::string>{"admin", entry}));
    EXPECT_EQ(test::RegistryValues(CommonPath() + "Profiles/Profiles.map"), map);
    EXPECT_TRUE(fs::exists(CommonPath() + "Data/ledger.ini"));
    EXPECT_TRUE(fs::exists(Applications() + "/Зет Второе/Зет.desktop"));
    EXPECT_EQ(platform::ReadMachineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zet",
                                         "UninstallString"),
              "\"" + second + "Bin/setup-remove\"");

    // The last workplace takes the common section with it.
    const TRemovalReport last = Remove(second);
    EXPECT_TRUE(last.CommonRemoved);
    EXPECT_FALSE(fs::exists(CommonPath()));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(StoredJournals().empty());
    EXPECT_FALSE(fs::exists(dir_ / "store/software+microsoft+windows+currentversion+uninstall+zet.key"));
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
        const std::string menu = Applications() + "/Зет Бухгалтерия/Зет.desktop";
        ASSERT_NE(TempDir::Read(menu).find(second.UserPath), std::string::npos);

        Remove(c.laterFirst ? second.UserPath : UserPath());
        if (fs::exists(menu)) {
            EXPECT_NE(TempDir::Read(menu).find(c.laterFirst ? UserPath() : second.UserPath), std::string::npos)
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
            fs::remove_all(folder);
        Install(Plan(stFull));
        if (!c.commonStays)
            Install(SecondWorkplace());
        const TRemovalReport report = Remove(UserPath(), c.options);
        EXPECT_EQ(fs::exists(CommonPath() + "Data/ledger.ini"), c.commonStays);
        EXPECT_EQ(report.CommonRemoved, !c.commonStays);
        EXPECT_FALSE(fs::exists(UserPath()));
    }
}

// An installation from before journals were kept: the log is all there is.
TEST_F(RemovalTest, AnInstallationOnlyItsLogKnowsGoesAsTheLogListsIt)
{
    dir_.Write("Рабочее место/заметки.txt", "пользователь");
    Install(Plan(stFull));
    fs::remove_all(dir_ / "state");
    const TRemovalReport report = Remove(UserPath());
    EXPECT_EQ(report.Remaining, std::vector<std::string>{});
    EXPECT_EQ(Snapshot(UserPath()).size(), 1u);
    EXPECT_FALSE(fs::exists(CommonPath() + "Data/ledger.ini"));
    EXPECT_FALSE(fs::exists(Applications() + "/Зет Бухгалтерия"));
    EXPECT_FALSE(fs::exists(Desktop() + "/Зет.desktop"));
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
    Install(Plan(stFull));
    const auto before = Machine();
    {
        test::ChildProcess holder([&](int output) {
            if (::write(output, platform::ClaimDirectory(CommonPath()) ? "held\n" : "free\n", 5) == 5)
                ::pause();
        });
        ASSERT_EQ(holder.ReadLine(), "held");
        EXPECT_EQ(Remove(UserPath()).Refused, "В каталог «" + CommonPath() +
                                                  "» сейчас идет установка из другой программы установки. "
                                                  "Дождитесь, пожалуйста, ее окончания.");
    }
    ASSERT_TRUE(PlaceTargetMark(UserPath(), {"ws2", "0BADF00D", "petrov", "/j"}));
    EXPECT_TRUE(Remove(UserPath()).Refused.starts_with("В каталоге «" + UserPath() + "» не закончена установка"));
    fs::remove(UserPath() + kMarkFileName);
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
    EXPECT_FALSE(fs::exists(UserPath()));
    EXPECT_FALSE(fs::exists(CommonPath()));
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
            fs::remove_all(folder);
        fs::create_directories(Desktop());
        Install(Plan(stFull));
        const pid_t child = ::fork();
        if (child == 0) {
            const std::optional<TInstallation> installation = FindInstallation(UserPath());
            RemoveInstallation(*installation, {});
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (const std::optional<TInstallation> installation = FindInstallation(UserPath())) {
            EXPECT_EQ(RemoveInstallation(*installation, {}).Remaining, std::vector<std::string>{});
        }
        EXPECT_FALSE(fs::exists(UserPath()));
        EXPECT_FALSE(fs::exists(CommonPath()));
        // The home holds its desktop only, as before the installation.
        EXPECT_EQ(Snapshot(dir_ / "home").size(), 1u);
        EXPECT_TRUE(StoredJournals().empty());
    }
}

} // namespace
} // namespace norva
