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
#ifndef _WIN32
#include "tests/support/SoftLimit.h"
#endif
#include "tests/support/TreeSnapshot.h"

#include <fstream>
#include <gtest/gtest.h>

// A sanitizer's shadow memory leaves no room for a limit on address space.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NORVA_ADDRESS_SPACE_RESERVED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NORVA_ADDRESS_SPACE_RESERVED
#endif
#endif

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

#ifndef _WIN32
// Anyone who may write the shared common section can plant a huge file under
// the mark's name: every workplace's run reads it as the damaged mark it is,
// no further than a mark can be long. (Read whole, a terabyte would take all
// the memory the run may have.) The limit on address space is POSIX's.
TEST_F(RecoveryTest, AHugeFileUnderTheMarksNameIsADamagedMarkReadNoFurtherThanOne)
{
#ifdef NORVA_ADDRESS_SPACE_RESERVED
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit below leaves";
#endif
    const std::string common = CommonPath();
    fs::create_directories(common);
    fs::resize_file(dir_.Write("Общий раздел/_setup.mark", ""), uintmax_t(1) << 40);
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const test::SoftLimit memory(RLIMIT_AS, pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + (size_t(512) << 20));
    EXPECT_EQ(Run(Plan(stCommon)),
              "В каталоге «" + common + "» не закончена установка с другого рабочего места: компьютер «», "
                                        "пользователь «», журнал «». Закончить или отменить ее может только "
                                        "программа установки на том компьютере.");
}
#endif

// A writer cut off before its fresh file took the file's name leaves that
// fresh file beside it (a registry file the run was making, too): the
// recovery takes it away with the run's change of the file.
TEST_F(RecoveryTest, TheRecoveryTakesAwayWhatACutOffWriterLeftBesideAFile)
{
    const std::string folder = dir_ / "state/journals/cut";
    const struct {
        const char* what;
        TRecordKind kind;
        std::string name;
        // The file as it was before the run; empty when it was missing.
        std::string before;
    } cases[] = {
        {"a file the run was making", TRecordKind::Saved, "Bin/made.ini", ""},
        {"a file the run was changing", TRecordKind::Saved, "Bin/changed.ini", "[Old]"},
        {"a registry file the run was making", TRecordKind::Registry, "Profile.pvx", ""},
        {"a registry file the run was changing", TRecordKind::Registry, "Other.pvx", "no registry image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(TempDir::Utf8Path(UserPath()));
        fs::remove_all(folder);
        const std::string path = UserPath() + TempDir::Native(c.name);
        TJournalHeader header;
        header.ProgramKey = "Zet";
        header.SetupType = 5;
        header.UserPath = UserPath();
        std::string copy;
        if (!c.before.empty()) {
            copy = "copy-1";
            dir_.Write("state/journals/cut/copy-1", c.before);
        }
        dir_.Write("state/journals/cut/journal", JournalLine(header.Record()) + JournalLine({c.kind, {path, copy}}));
        // The writer's fresh file never took the name, which holds what it held.
        if (!c.before.empty())
            dir_.Write("Рабочее место/" + c.name, c.before);
        dir_.Write("Рабочее место/" + c.name + ".~Ab12Cd", "what the cut-off writer left");
        ASSERT_TRUE(PlaceTargetMark(UserPath(), OwnMark(folder)));

        std::optional<TInterruptedRun> run = InterruptedRunIn(folder);
        ASSERT_TRUE(run.has_value());
        const TUndoResult result = run->RollBack({});
        EXPECT_EQ(result.Failed, std::vector<std::string>{});
        EXPECT_FALSE(platform::PathExists(path + ".~Ab12Cd"));
        if (c.before.empty())
            EXPECT_FALSE(platform::PathExists(path));
        else
            EXPECT_EQ(TempDir::Read(path), c.before);
    }
}

// What kills leave in the store goes at the next start, so that they do not
// pile folders up there: a run's folder without a journal or with one
// without one whole line (its run was killed as it began and changed
// nothing), and a run's folder on its way out (a removal of it killed half
// way), which no reader takes for a journal meanwhile. Any line may be a
// record, and a journal that a live run holds, here or in another process,
// is being written.
TEST_F(RecoveryTest, AStartTakesAwayWhatKillsLeftInTheJournalStore)
{
    const std::string journals = dir_ / "state/journals";
    dir_.Write("state/journals/empty/journal", "");
    dir_.Write("state/journals/with-copy/journal", "");
    dir_.Write("state/journals/with-copy/copy-1", "copied before the first record was written");
    dir_.Write("state/journals/cut-line/journal", "0badf00d run\t1\tZet\tЗет");
    dir_.Write("state/journals/unreadable-line/journal", "00000000 run\t9\tformat of a later build\n");
    dir_.Write("state/journals/held/journal", "");
    dir_.Write("state/journals/held-elsewhere/journal", "");
    fs::create_directories(journals + "/no-journal");
    const std::string installed = PlantJournal("installed", "Other", kJournalOutcomeInstalled);
    fs::copy(installed, journals + "/removed.gone");
    fs::create_directories(journals + "/emptied.gone");
    const TJournalHold held = TJournalHold::TryExisting(journals + "/held/journal");
    ASSERT_TRUE(held.Held());
    const auto heldElsewhere = test::JournalHeldElsewhere(TempDir::Native(journals + "/held-elsewhere/journal"));
    ASSERT_EQ(StoredJournals().size(), 1u);

    RecoverInterruptedRuns("Zet", {});
    for (const char* gone : {"no-journal", "empty", "with-copy", "cut-line", "removed.gone", "emptied.gone"})
        EXPECT_FALSE(fs::exists(journals + "/" + gone)) << gone;
    for (const char* kept : {"unreadable-line", "held", "held-elsewhere", "installed"})
        EXPECT_TRUE(fs::exists(journals + "/" + kept + "/journal")) << kept;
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
