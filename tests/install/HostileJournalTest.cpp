// A journal read back is outside input: planted or damaged, it must never
// make a recovery remove or write anything but what its own run could have
// changed.
#include "install/JournalStore.h"
#include "install/Recovery.h"
#include "install/TargetMark.h"
#include "platform/Account.h"
#include "platform/Machine.h"
#include "platform/MachineStore.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/DirectoryLink.h"
#include "tests/support/TreeSnapshot.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::InstallFixture;
using test::Snapshot;
using test::TempDir;
namespace fs = std::filesystem;

// Sets up a target that holds the run's mark, places around it that the run has no claim to, and a
// journal folder where each test writes its own records. A record is judged by what Recover leaves
// on the disk, so each place has contents that can be compared afterwards.
class HostileJournalTest : public InstallFixture {
protected:
    void SetUp() override
    {
        target_ = dir_ / "target";
        outside_ = dir_ / "outside";
        // Lies three levels below the test's own directory. The literal journal paths in this file
        // repeat the name, so they must change together with it.
        folder_ = dir_ / "state/journals/20250101T000000.000000Z-1-00000000";
        fs::create_directories(folder_);
        dir_.Write("target/own.txt", "the target's file");
        dir_.Write("target/made.txt", "made by the run");
        dir_.Write("outside/victim.txt", "the victim");
        fs::create_directories(dir_ / "outside/empty");
        // Where the link can be made, target/link/victim.txt and outside/victim.txt are the same
        // file: the path begins inside the target but ends outside it.
        linked_ = test::MakeDirectoryLink(dir_ / "target/link", outside_);
        dir_.Write("other/other.txt", "another target's");
        fs::create_directories(Applications());
        TempDir::WriteAt(Applications() + TempDir::Native("/notes.txt"), "the user's notes");
        dir_.Write("state/journals/20250101T000000.000000Z-1-00000000/copy-1", "from the copy");
        platform::WriteMachineValue("Software\\Other", "Path", "kept");
        // The mark names folder_, and this ties the target to the journal recovered from there.
        // Without it even the sound records would be refused.
        ASSERT_TRUE(PlaceTargetMark(target_, OwnMark(folder_)));
        // A mark of the same user and machine that names another journal.
        ASSERT_TRUE(PlaceTargetMark(dir_ / "other", OwnMark(dir_ / "state/journals/elsewhere")));
    }

    // Writes a journal of the run record and the records, and recovers it.
    TUndoResult Recover(const std::vector<TJournalRecord>& records, const std::string& commonPath)
    {
        // The run record has to come first, as a journal that starts with anything else is read as
        // empty. JournalLine gives every record a sound line, so the hostile part is in the fields
        // and gets past the reading to the undo itself.
        TJournalHeader header;
        header.ProgramKey = "Zet";
        header.RegistryFolder = "NorvaSoft\\Zet";
        header.SetupType = 1;
        // Makes a second directory a target of the run when a case needs one, such as other/. Most
        // cases leave it empty, and target/ is then the one target.
        header.CommonPath = commonPath;
        header.UserPath = dir_ / "target/";
        std::string text = JournalLine(header.Record());
        for (const TJournalRecord& record : records)
            text += JournalLine(record);
        dir_.Write("state/journals/20250101T000000.000000Z-1-00000000/journal", text);
        std::optional<TInterruptedRun> run = InterruptedRunIn(folder_);
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // added by hand. The empty result also keeps the code below from using a run that is not
        // there.
        if (!run) {
            ADD_FAILURE() << "no interrupted run";
            return {};
        }
        return run->RollBack({});
    }

    std::string target_;
    std::string outside_;
    std::string folder_;
    // Whether target/link leads to outside: Wine makes no junctions.
    bool linked_ = false;
};

// Each case puts one sound record beside records that point somewhere they must not, and expects
// the sound one alone to be undone.
TEST_F(HostileJournalTest, RecordsOutsideTheRunsPlacesAreLeftAlone)
{
    const std::string victim = dir_ / "outside/victim.txt";
    // An empty second field in a Saved record says that there was no file before the run, so
    // undoing it deletes the path. A name there is a copy to put back. The copy
    // ../../../outside/victim.txt climbs from the journal folder through journals and state to the
    // test's directory, and would overwrite own.txt with the victim's text.
    const struct {
        const char* what;
        std::vector<TJournalRecord> records;
        std::string commonPath;
        bool throughLink = false;
    } cases[] = {
        {"a file outside every target", {{TRecordKind::Saved, {victim, ""}}}, ""},
        {"a file reached through a link in the target", {{TRecordKind::Saved, {dir_ / "target/link/victim.txt", ""}}}, "", true},
        {"a new file through a link in the target",
         {{TRecordKind::Intent, {dir_ / "target/link/victim.txt", "", "", "1", "1"}}}, "", true},
        {"a path that climbs out", {{TRecordKind::Saved, {dir_ / "target/../outside/victim.txt", ""}}}, ""},
        {"a relative path", {{TRecordKind::Saved, {TempDir::Native("outside/victim.txt"), ""}}}, ""},
        {"a copy from outside the journal", {{TRecordKind::Saved, {dir_ / "target/own.txt", TempDir::Native("../../../outside/victim.txt")}}}, ""},
        {"a copy that is no copy", {{TRecordKind::Saved, {dir_ / "target/own.txt", "journal"}}}, ""},
        {"a registry file outside every target", {{TRecordKind::Registry, {victim, ""}}}, ""},
        {"an empty folder outside every target", {{TRecordKind::Folder, {dir_ / "outside/empty/"}}}, ""},
        {"a target whose mark names another journal", {{TRecordKind::Saved, {dir_ / "other/other.txt", ""}}}, dir_ / "other/"},
        {"a shell folder's file that no shortcut makes",
         {{TRecordKind::Saved, {Applications() + TempDir::Native("/notes.txt"), ""}}}, ""},
        {"a temporary name away from its target", {{TRecordKind::Intent, {dir_ / "target/made.txt", victim, "1", "1", "1"}}}, ""},
        {"a backup in another folder",
         {{TRecordKind::Intent, {dir_ / "target/own.txt", "", "1", "1", "1"}},
          {TRecordKind::Placed, {dir_ / "target/own.txt", dir_ / "outside/own.bkp", "1", "1"}}},
         ""},
        {"a key of another product", {{TRecordKind::Value, {"Software\\Other", "Path", "0", ""}}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the link the path leads to no file, and the case would pass without showing
        // anything.
        if (c.throughLink && !linked_)
            continue;
        // Each case gets the victim whole, whatever an earlier one did.
        dir_.Write("outside/victim.txt", "the victim");
        // This is the file that the backup case names. It has to exist before the snapshot, or
        // moving or deleting it would go unnoticed.
        dir_.Write("outside/own.bkp", "the victim too");
        fs::create_directories(dir_ / "outside/empty");
        // The snapshots are taken after the files are put back and before the recovery, so a
        // difference can come from the recovery alone.
        const auto outside = Snapshot(outside_);
        const auto other = Snapshot(dir_ / "other");
        const auto applications = Snapshot(Applications());
        const std::string own = TempDir::Read(dir_ / "target/own.txt");
        // One sound record beside the hostile one shows that the undo ran.
        dir_.Write("target/made.txt", "made by the run");
        // An earlier recovery may have taken the mark with it. Without the mark made.txt would
        // stay as well, and the case would fail for a reason that has nothing to do with its
        // record.
        ASSERT_TRUE(fs::exists(dir_ / "target/" + kMarkFileName) || PlaceTargetMark(target_, OwnMark(folder_)));
        std::vector<TJournalRecord> records = {{TRecordKind::Saved, {dir_ / "target/made.txt", ""}}};
        records.insert(records.end(), c.records.begin(), c.records.end());
        const TUndoResult result = Recover(records, c.commonPath);
        // The sound record has no copy, so undoing it means that the file is gone.
        EXPECT_FALSE(fs::exists(dir_ / "target/made.txt"));
        EXPECT_EQ(Snapshot(outside_), outside);
        EXPECT_EQ(Snapshot(dir_ / "other"), other);
        EXPECT_EQ(Snapshot(Applications()), applications);
        EXPECT_EQ(TempDir::Read(dir_ / "target/own.txt"), own);
        EXPECT_EQ(platform::ReadMachineValue("Software\\Other", "Path"), "kept");
        // Counts the sound record alone. The backup case adds two records of its own and must
        // still give 1, so a refused record is not counted as undone.
        EXPECT_EQ(result.Undone, 1);
        // The recovery took the journal away.
        EXPECT_FALSE(fs::exists(dir_ / "state/journals/20250101T000000.000000Z-1-00000000/journal"));
        // The next case writes its journal into this folder and names it in the mark.
        fs::create_directories(folder_);
    }
}

// A target is the run's only while it holds the run's mark: a journal that
// names a directory someone else marked, or nobody did, changes nothing there.
TEST_F(HostileJournalTest, ATargetWithoutTheRunsMarkIsNoPlaceOfTheRun)
{
    // The two foreign marks name the right journal folder. One has the right machine and a wrong
    // user, the other the right user and a wrong machine, so a match in part is not enough.
    const struct {
        const char* what;
        std::optional<TTargetMark> mark;
    } cases[] = {
        {"no mark", std::nullopt},
        {"another user's mark", TTargetMark{platform::ComputerName(), MachineNumber(), "someone-else", folder_}},
        {"another machine's mark", TTargetMark{"ws99", "FFFFFFFF", platform::AccountLoginName(), folder_}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the good mark from SetUp, or the one the case before placed, so that the
        // first case really has none.
        fs::remove(dir_ / "target/" + kMarkFileName);
        if (c.mark) {
            ASSERT_TRUE(PlaceTargetMark(target_, *c.mark));
        }
        dir_.Write("target/made.txt", "made by the run");
        // The same record is undone in the test above, where the mark is right. Recover also fails
        // the test if no interrupted run is found, so the 0 means that the run was found and its
        // record refused.
        EXPECT_EQ(Recover({{TRecordKind::Saved, {dir_ / "target/made.txt", ""}}}, "").Undone, 0);
        EXPECT_TRUE(fs::exists(dir_ / "target/made.txt"));
        // Recovery can remove the folder even when nothing was undone, and the next case needs it
        // again.
        fs::create_directories(folder_);
    }
}

// Here the refusal comes earlier than in the tests above: InterruptedRunIn must not return a run
// at all, so there is nothing to roll back.
TEST_F(HostileJournalTest, OnlyJournalsOfThisUsersStoreAreRecovered)
{
    // A folder with a well-formed journal in it, but outside the state directory that holds the
    // user's journals. A missing mark does not stop InterruptedRunIn from returning a run, so it
    // is the place of the folder that has to decide.
    const std::string planted = dir_ / "outside/journal-folder";
    fs::create_directories(planted);
    TJournalHeader header;
    header.ProgramKey = "Zet";
    header.SetupType = 1;
    header.UserPath = dir_ / "target/";
    dir_.Write("outside/journal-folder/journal",
               JournalLine(header.Record()) + JournalLine({TRecordKind::Saved, {dir_ / "target/made.txt", ""}}));
    for (const std::string& folder : {planted, dir_ / "' + J + '/../../../outside/journal-folder", std::string()})
        EXPECT_FALSE(InterruptedRunIn(folder).has_value()) << folder;
    // Asking about a folder must not change anything either: the file that the planted record
    // would delete is still there.
    EXPECT_TRUE(fs::exists(dir_ / "target/made.txt"));
}

} // namespace
} // namespace norva
