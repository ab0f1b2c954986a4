// Which journals a start rolls back, and what a run does with the marks it
// finds in its directories.
#include "install/InstallRun.h"
#include "install/Recovery.h"
#include "install/TargetMark.h"
#include "platform/Account.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
#include "tests/install/InstallFixture.h"
#include "tests/install/HeldElsewhere.h"
#include "tests/support/TreeSnapshot.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::InstallFixture;
using test::Snapshot;
using test::TempDir;
namespace fs = std::filesystem;

class RecoveryTest : public InstallFixture {
protected:
    void SetUp() override { MakePackage(); }

    // A journal as a run of the program key leaves it, with one file made
    // in the user section; closed with the outcome unless it is empty.
    std::string PlantJournal(const std::string& name, const std::string& programKey, const std::string& outcome)
    {
        const std::string folder = dir_ / ("state/journals/" + name);
        fs::create_directories(folder);
        TJournalHeader header;
        header.ProgramKey = programKey;
        header.SetupType = 5;
        header.UserPath = UserPath();
        std::string text = JournalLine(header.Record()) + JournalLine({TRecordKind::Saved, {UserPath() + name, ""}});
        if (!outcome.empty())
            text += JournalLine({TRecordKind::Closed, {outcome}});
        dir_.Write("state/journals/" + name + "/journal", text);
        dir_.Write("Рабочее место/" + name, "made by " + name);
        return folder;
    }

    std::string Run(const TInstallPlan& plan)
    {
        TInstallRun run(plan, observer_, Archive(), Ini());
        return run.Execute() == TRunState::Finished ? "installed" : run.ErrorMessage();
    }
};

TEST_F(RecoveryTest, OnlyTheProductsRunsWhoseProcessIsGoneAreRolledBack)
{
    fs::create_directories(TempDir::Utf8Path(UserPath()));
    const std::string cut = PlantJournal("1-cut", "Zet", "");
    PlantJournal("2-installed", "Zet", kJournalOutcomeInstalled);
    PlantJournal("3-kept", "Zet", kJournalOutcomeKept);
    PlantJournal("4-other-product", "Other", "");
    const std::string alive = PlantJournal("5-alive", "Zet", "");
    // Each run's mark, which its recovery removes once it is done.
    ASSERT_TRUE(PlaceTargetMark(UserPath(), OwnMark(cut)));
    // A live run holds its journal for as long as its process lives.
    const auto holder = test::JournalHeldElsewhere(alive + TempDir::Native("/journal"));

    std::vector<std::string> told;
    RecoverInterruptedRuns("Zet", {[&](const std::string& notice) { told.push_back(notice); }, {}, {}});
    EXPECT_EQ(told, std::vector<std::string>{"Установка программы «» в «" + UserPath() +
                                             "» была прервана. Программа установки вернет все, что та успела "
                                             "изменить, в прежнее состояние."});
    EXPECT_FALSE(platform::PathExists(UserPath() + "1-cut"));
    EXPECT_FALSE(platform::PathExists(cut));
    EXPECT_FALSE(platform::PathExists(UserPath() + kMarkFileName));
    for (const char* kept : {"2-installed", "3-kept", "4-other-product", "5-alive"})
        EXPECT_TRUE(platform::PathExists(UserPath() + kept)) << kept;
    holder->Kill();
    holder->Wait();
    // Its process gone, the live run's journal is the next start's to undo.
    EXPECT_EQ(FindInterruptedRuns("Zet").size(), 1u);
}

// A run cut off before its first record reached the disk leaves its folder,
// empty or with an empty journal, which the next start takes away; a live
// run's stays.
TEST_F(RecoveryTest, RunsCutOffBeforeTheirFirstRecordLeaveNoFolderBehind)
{
    fs::create_directories(dir_ / "state/journals/1-no-journal");
    dir_.Write("state/journals/2-empty-journal/journal", "");
    dir_.Write("state/journals/3-alive/journal", "");
    const std::string installed = PlantJournal("4-installed", "Other", kJournalOutcomeInstalled);
    const auto alive = test::JournalHeldElsewhere(dir_ / "state/journals/3-alive/journal");
    RecoverInterruptedRuns("Zet", {});
    EXPECT_FALSE(platform::PathExists(dir_ / "state/journals/1-no-journal"));
    EXPECT_FALSE(platform::PathExists(dir_ / "state/journals/2-empty-journal"));
    EXPECT_TRUE(platform::PathExists(dir_ / "state/journals/3-alive/journal"));
    EXPECT_TRUE(platform::PathExists(installed + TempDir::Native("/journal")));
}

// A mark is what tells one workplace that another has not finished with a
// directory of a shared section.
TEST_F(RecoveryTest, ARunFindingAnotherWorkplacesMarkIsRefusedNamingItAndChangesNothing)
{
    const std::string common = CommonPath();
    fs::create_directories(TempDir::Utf8Path(common));
    const struct {
        const char* what;
        TTargetMark mark;
    } cases[] = {
        {"another machine", {"ws2", "0BADF00D", platform::AccountLoginName(), "/var/lib/norva-setup/state/journals/x"}},
        {"another user here", {platform::ComputerName(), MachineNumber(), "petrov", "/home/petrov/.local/state/j"}},
        {"a damaged mark", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RemoveFile(common + kMarkFileName);
        if (c.mark.User.empty()) {
            dir_.Write("Общий раздел/_setup.mark", std::string(20000, 'x'));
        } else {
            ASSERT_TRUE(PlaceTargetMark(common, c.mark));
        }
        const auto before = Snapshot(common);
        EXPECT_EQ(Run(Plan(stCommon)),
                  "В каталоге «" + common + "» не закончена установка с другого рабочего места: компьютер «" +
                      c.mark.Computer + "», пользователь «" + c.mark.User + "», журнал «" + c.mark.Journal +
                      "». Закончить или отменить ее может только программа установки на том компьютере.");
        EXPECT_EQ(Snapshot(common), before);
        EXPECT_TRUE(StoredJournals().empty());
    }
}

TEST_F(RecoveryTest, ARunReplacesItsOwnMarkOfARunThatEndedAndRollsBackOneThatWasCutOff)
{
    fs::create_directories(TempDir::Utf8Path(UserPath()));
    const struct {
        const char* what;
        std::string outcome;
        bool rolledBack;
    } cases[] = {
        {"a run that ended", kJournalOutcomeInstalled, false},
        {"a run cut off", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = PlantJournal(c.outcome.empty() ? "cut" : "ended", "Zet", c.outcome);
        ASSERT_TRUE(PlaceTargetMark(UserPath(), OwnMark(folder)));
        EXPECT_EQ(Run(Plan(stUpdateUser)), "installed");
        EXPECT_NE(platform::PathExists(UserPath() + fs::path(folder).filename().string()), c.rolledBack);
        EXPECT_FALSE(platform::PathExists(UserPath() + kMarkFileName));
    }
}

// Cut off between closing its journal and taking its marks away, a run
// leaves a mark that would turn every other workplace away.
TEST_F(RecoveryTest, AStartTakesAwayTheMarksOfRunsThatEnded)
{
    fs::create_directories(TempDir::Utf8Path(UserPath()));
    const std::string ended = PlantJournal("ended", "Zet", kJournalOutcomeInstalled);
    dir_.Write("state/journals/ended/copy-1", "kept for an undo that will not come");
    ASSERT_TRUE(PlaceTargetMark(UserPath(), OwnMark(ended)));
    RecoverInterruptedRuns("Zet", {});
    EXPECT_FALSE(platform::PathExists(UserPath() + kMarkFileName));
    EXPECT_FALSE(platform::PathExists(ended + TempDir::Native("/copy-1")));
    EXPECT_TRUE(platform::PathExists(ended + TempDir::Native("/journal")));
    EXPECT_TRUE(platform::PathExists(UserPath() + "ended"));
}

} // namespace
} // namespace norva
