/*
 * Runs the extraction step on small packages and checks its progress reports, its setup log and
 * its reaction to a cancel. The usual path is MakePackage, a plan for one setup type, a
 * TRunContext over the fixture's archive and observer, then TExtractionStep; the cancel test goes
 * through TInstallRun instead, to see the state of a whole run. The log is shared through
 * SetupProtocol() and outlives the context, so a test that opens it must close it.
 */
#include "install/InstallRun.h"
#include "install/RunTexts.h"
#include "install/steps/Extraction.h"
#include "platform/FileSystem.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Noise.h"

#include <functional>
#include <gtest/gtest.h>

namespace norva {
namespace {

using test::InstallFixture;
using test::LogEvents;
using test::PackageItem;
using test::TempDir;
namespace fs = std::filesystem;

class ExtractionStepTest : public InstallFixture {
protected:
    // Picks the progress reports out of the observer's recorded calls, in order, and cuts off the
    // nine characters of "progress ". What is left has the form text|percent, with the share of
    // the whole run after the bar.
    std::vector<std::string> Progress() const
    {
        std::vector<std::string> progress;
        for (const std::string& call : observer_.calls) {
            if (call.starts_with("progress "))
                progress.push_back(call.substr(9));
        }
        return progress;
    }
};

TEST_F(ExtractionStepTest, ReportsEachEntryAndTheShareOfAllBytes)
{
    // 1000 common bytes and 3000 user bytes: the common section alone
    // reaches 1000 * 100 / (1000 + 10) percent.
    MakePackage({{"common\\a.bin", std::string(1000, 'a')}, {"common\\empty.txt", ""},
                 {"user\\b.bin", std::string(3000, 'b')}});
    for (const auto& [type, lastPercent] : {std::pair{stCommon, 99}, {stFull, 100}}) {
        SCOPED_TRACE(type);
        // The observer belongs to the fixture and would otherwise still hold the reports of the
        // previous type.
        observer_.calls.clear();
        const TInstallPlan plan = Plan(type);
        TRunContext run(plan, observer_, Archive(), Ini());
        TExtractionStep().Run(run);
        const std::vector<std::string> progress = Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front().substr(0, progress.front().find('|')), "Извлекаю common\\a.bin: 0%");
        // Two percentages are checked at once: the entry's own, before the bar, and the run's. In
        // a full run a.bin is 1000 of 4000 bytes, hence 25.
        EXPECT_NE(std::find(progress.begin(), progress.end(), "Извлекаю common\\a.bin: 100%|" +
                                                                  std::to_string(type == stCommon ? 99 : 25)),
                  progress.end());
        // An empty file has no bytes to count, yet it still gets its 100% report, and the overall
        // share stays where a.bin left it.
        EXPECT_NE(std::find(progress.begin(), progress.end(),
                            "Извлекаю common\\empty.txt: 100%|" + std::to_string(type == stCommon ? 99 : 25)),
                  progress.end());
        EXPECT_EQ(progress.back().substr(progress.back().find('|') + 1), std::to_string(lastPercent));
        EXPECT_GE(observer_.pumps, static_cast<int>(progress.size()));
        // The archive is left as the run found it.
        EXPECT_FALSE(Archive().OnProgress);
        EXPECT_EQ(Archive().Log, nullptr);
        // Only the full type opens a log here. Left open, it would carry over into the next test.
        if (run.Log != nullptr)
            CloseSetupProtocol();
    }
}

TEST_F(ExtractionStepTest, UserTypesOpenTheLogOthersWriteNone)
{
    MakePackage();
    {
        // A type without a user section must leave no trace of one: no log, and not even the user
        // folder.
        const TInstallPlan plan = Plan(stUpdateCommon);
        TRunContext run(plan, observer_, Archive(), Ini());
        TExtractionStep().Run(run);
        EXPECT_EQ(run.Log, nullptr);
        EXPECT_EQ(SetupProtocol(), nullptr);
        EXPECT_FALSE(platform::PathExists(UserPath()));
    }
    const TInstallPlan plan = Plan(stUpdateUser);
    TRunContext run(plan, observer_, Archive(), Ini());
    TExtractionStep().Run(run);
    ASSERT_NE(run.Log, nullptr);
    EXPECT_EQ(run.Log, SetupProtocol());
    // Closed before the file is read, so the comparison sees the finished log.
    CloseSetupProtocol();
    const std::string user = UserPath();
    // The log lies in a folder that the run itself makes, so its first events are that folder, its
    // parent and the log file. Extracted files come after them.
    EXPECT_EQ(LogEvents(user + TempDir::Native("Bin/_setup.log")),
              (std::vector<std::string>{"FolderCreated " + user, "FolderCreated " + user + TempDir::Native("Bin/"),
                                        "FileCreated " + user + TempDir::Native("Bin/_setup.log"),
                                        "FileExtracted " + user + TempDir::Native("Bin/Zet.exe"),
                                        "FileExtracted " + user + "Readme.txt"}));
}

// The log shares the folder that the program files go to, found as they
// find it, and never goes through a link out of the target.
TEST_F(ExtractionStepTest, TheLogLiesWhereTheProgramFilesGo)
{
    MakePackage();
    const std::string user = UserPath();
    const std::string outside = dir_ / "outside";
    const struct Case {
        const char* what;
        // Puts the user folder into its starting state just before the run.
        std::function<void()> plant;
        std::string bin;      // the folder that both use, empty when the run fails
        std::string failure;
    } cases[] = {
        {"no folder yet", [] {}, "Bin", ""},
        {"an older install's folder spelled otherwise",
         [&] { fs::create_directories(TempDir::Utf8Path(user + "BIN")); }, "BIN", ""},
#ifndef _WIN32
        // Wine makes no links; the Win32 layer's own tests refuse planted ones.
        {"a link to a folder outside", [&] { fs::create_directory_symlink(outside, user + "Bin"); }, "",
         "Не могу записать в " + user + "Bin/_setup.log"},
        {"a dangling link", [&] { fs::create_directory_symlink(outside + "/none", user + "Bin"); }, "",
         "Не могу записать в " + user + "Bin/_setup.log"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the tree deletes a planted link itself and doesn't follow it, so cases can't
        // disturb each other through it.
        fs::remove_all(TempDir::Utf8Path(user));
        fs::remove_all(TempDir::Utf8Path(outside));
        fs::create_directories(TempDir::Utf8Path(user));
        fs::create_directories(TempDir::Utf8Path(outside));
        c.plant();
        const TInstallPlan plan = Plan(stUpdateUser);
        TRunContext run(plan, observer_, Archive(), Ini());
        std::string failure;
        try {
            TExtractionStep().Run(run);
        } catch (const Exception& error) {
            failure = error.what();
        }
        // A run that failed may have no log to close.
        if (SetupProtocol() != nullptr)
            CloseSetupProtocol();
        EXPECT_EQ(failure, c.failure);
        // Covers both link cases: nothing is written through the good link, and the missing target
        // of the dangling one isn't created.
        EXPECT_TRUE(fs::is_empty(TempDir::Utf8Path(outside)));
        if (c.bin.empty())
            continue;
        const std::string bin = user + c.bin + TempDir::Native("/");
        std::vector<std::string> events = LogEvents(bin + "_setup.log");
        // Keeps at most four events and never lengthens the list, so a short log fails the
        // comparison instead of being padded. The read-me's event is left out.
        events.resize(std::min<size_t>(events.size(), 4));
        // Both folders are logged as created even where they stood there before the run.
        EXPECT_EQ(events, (std::vector<std::string> {"FolderCreated " + user, "FolderCreated " + bin,
                                                     "FileCreated " + bin + "_setup.log",
                                                     "FileExtracted " + bin + "Zet.exe"}));
        EXPECT_EQ(std::distance(fs::directory_iterator(TempDir::Utf8Path(user)), fs::directory_iterator()), 2)
            << "one folder and the read-me";
    }
}

TEST_F(ExtractionStepTest, ACancelEndsTheRunBeforeAnythingElseIsWritten)
{
    // Large enough to be reported in several parts.
    MakePackage({{"common\\a.txt", "first"}, {"common\\big.bin", test::Noise(400000, 1)}, {"common\\c.txt", "third"}});
    // An older copy shows whether a half-extracted file can replace a complete one.
    dir_.Write("Общий раздел/big.bin", "old");
    int asked = 0;
    // Says yes at the third question, so the extraction has begun but can't have finished.
    observer_.cancelWhen = [&] { return ++asked == 3; };
    const TInstallPlan plan = Plan(stCommon);
    TInstallRun run(plan, observer_, Archive(), Ini());
    // The cancel doesn't escape as an exception: Execute turns it into the failed state and keeps
    // the message.
    EXPECT_EQ(run.Execute(), TRunState::Failed);
    EXPECT_EQ(run.ErrorMessage(), kCancelledByUser);
    EXPECT_TRUE(Archive().Cancelled());
    EXPECT_FALSE(Archive().OnProgress);
    // The old content must survive whole, so new data may take its place only once complete. The
    // entry after it, c.txt, is never started.
    EXPECT_EQ(TempDir::Read(CommonPath() + "big.bin"), "old");
    EXPECT_FALSE(platform::PathExists(CommonPath() + "c.txt"));
    // Nothing beyond the extraction may have been made either.
    EXPECT_FALSE(platform::PathExists(CommonPath() + TempDir::Native("Profiles")));
    // Cancelling was possible throughout, so it was never switched.
    EXPECT_EQ(std::count(observer_.calls.begin(), observer_.calls.end(), "cancel off"), 0);
}

} // namespace
} // namespace norva
