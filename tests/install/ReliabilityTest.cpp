#include "install/InstallRun.h"
#include "install/steps/Extraction.h"
#include "platform/DirectoryClaim.h"
#include "platform/FileSystem.h"
#include "tests/install/InstallFixture.h"
#include "tests/registry/ChildProcess.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FullVolume.h"
#include "tests/support/Noise.h"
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
using test::Noise;
using test::Snapshot;
using test::TempDir;
using test::Unchangeable;
namespace fs = std::filesystem;

class ReliabilityTest : public InstallFixture {
protected:
    // Runs the plan's installation; answers the failure's message. The run
    // stays for the rollback.
    std::string FailureOf(const TInstallPlan& plan, std::optional<rlim_t> diskLimit = std::nullopt)
    {
        plan_ = plan;
        run_.reset();
        run_ = std::make_unique<TInstallRun>(plan_, observer_, Archive(), Ini());
        TRunState state;
        if (diskLimit) {
            const test::FileSizeLimit full(*diskLimit);
            state = run_->Execute();
        } else {
            state = run_->Execute();
        }
        return state == TRunState::Failed ? run_->ErrorMessage() : "no failure";
    }

    // Rolls the run back and compares the tree with the one before, leaving
    // out what the user made meanwhile.
    void ExpectRolledBack(const std::string& root, std::map<std::string, std::string> before,
                          const std::vector<std::string>& madeByTheUser = {})
    {
        std::vector<std::string> restored;
        const TUndoResult undone = run_->RollBack([&](const std::string& what) { restored.push_back(what); });
        EXPECT_EQ(undone.Failed, std::vector<std::string>{});
        EXPECT_EQ(restored.size(), static_cast<size_t>(undone.Undone));
        std::map<std::string, std::string> after = Snapshot(root);
        for (const std::string& path : madeByTheUser)
            EXPECT_EQ(after.erase(path), 1u) << path << " should stay";
        EXPECT_EQ(after, before);
    }

    TInstallPlan plan_;
    std::unique_ptr<TInstallRun> run_;
};

TEST_F(ReliabilityTest, RollbackAfterALaterStepFailedRestoresTheWholeRun)
{
    const std::string common = CommonPath();
    dir_.Write("Общий раздел/Data/ledger.ini", "old ledger");
    dir_.Write("Общий раздел/Data/notes.txt", "the user's own");
    dir_.Write("Общий раздел/Profiles/Profiles.map", std::string(200, 'x')); // no registry file
    fs::permissions(common + "Data/ledger.ini", fs::perms::owner_read | fs::perms::group_read);
    platform::SetDosDateTime(common + "Data/ledger.ini", 0x4A210000);
    const auto before = Snapshot(common);

    MakePackage({{"common\\", ""},
                 {"common\\Profiles\\", ""},
                 {"common\\Profiles\\Profiles.~mp", Utf8ToCp1251("[Норва-Софт\\Базы]\r\n\"a\"=string:1\r\n")},
                 {"common\\Data\\ledger.ini", "new ledger"},
                 {"common\\New\\", ""},
                 {"common\\New\\a.txt", "a"},
                 {"common\\Kept\\", ""},
                 {"common\\Kept\\b.txt", "b"}});
    const std::string error = FailureOf(Plan(stUpdateCommon));
    EXPECT_EQ(error, "Реестр: Файл " + common +
                         "Profiles/Profiles.map не является файлом реестра программных продуктов Норва-Софт");
    EXPECT_EQ(TempDir::Read(common + "Data/ledger.ini"), "new ledger");
    dir_.Write("Общий раздел/Kept/mine.txt", "put there after the installation");

    // The profiles file made before the failure goes too; the folder holding
    // a user's file stays with that file.
    ExpectRolledBack(common, before, {"Kept", "Kept/mine.txt"});
}

TEST_F(ReliabilityTest, AFullDiskDuringTheExtractionLeavesRestorableBackups)
{
    const std::string common = CommonPath();
    dir_.Write("Общий раздел/a.txt", "old a");
    dir_.Write("Общий раздел/big.bin", "old big");
    const auto before = Snapshot(common);
    MakePackage({{"common\\a.txt", "new a"}, {"common\\big.bin", Noise(300000, 3)}, {"common\\c.txt", "c"}});
    EXPECT_EQ(FailureOf(Plan(stUpdateCommon), 100000), "Can not write file «" + common + "big.~~~»");
    EXPECT_EQ(TempDir::Read(common + "a.bkp"), "old a");
    EXPECT_EQ(TempDir::Read(common + "big.bin"), "old big");
    ExpectRolledBack(common, before);
}

// A disk that fills up under the run's own records: the journal, which
// holds more than the log does, or the log of an earlier installation that
// is nearly as large as the disk allows. The run fails naming the file and
// its rollback leaves the section as it was.
TEST_F(ReliabilityTest, AFullDiskForTheLogOrTheJournalFailsTheRunWithTheFilesName)
{
    const std::string user = UserPath();
    const std::string journals = dir_ / "state/journals/";
    std::vector<PackageItem> items = {{"user\\Readme.txt", "new read-me"}};
    for (int i = 0; i < 20; ++i)
        items.push_back({"user\\Data\\file" + std::to_string(i) + ".txt", "x"});
    MakePackage(items);
    const struct {
        const char* what;
        size_t oldLog;  // bytes of an earlier log; 0 for none
        std::string failing;
    } cases[] = {
        {"the journal", 0, journals},
        {"an earlier log", 990, user + "Bin/_setup.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(user);
        dir_.Write("Рабочее место/Readme.txt", "old read-me");
        if (c.oldLog > 0)
            dir_.Write("Рабочее место/Bin/_setup.log", "[Events]\r\n" + std::string(c.oldLog - 10, ';') + "\r\n");
        const auto before = Snapshot(user);
        const std::string error = FailureOf(Plan(stUpdateUser), 1000);
        EXPECT_TRUE(error.starts_with("Не могу записать в " + c.failing)) << error;
        EXPECT_EQ(SetupProtocol(), nullptr);
        ExpectRolledBack(user, before);
    }
}

// The database map on a disk that fills up during the run. A registry file
// that a run makes new takes its name whole or not at all, as a cut or empty
// one could be read by no later run; and a map that does not take the run's
// image fails the run, as a success would leave the old build recorded for
// every later update to be compared with.
TEST_F(ReliabilityTest, ADatabaseMapOnAFullDiskFailsTheRunAndStopsNoLaterOne)
{
    const std::string profiles = CommonPath() + "Profiles";
    const std::string map = profiles + "/Profiles.map";
    const struct {
        const char* what;
        long room;  // in pages; the template and the profiles file take one each
        std::string failure;
    } cases[] = {
        {"no room for a new map", 2, "Не могу создать файл " + map},
        {"no room for the map's image", 3, "Не могу записать в " + map},
    };
    MakePackage({{"common\\Profiles\\Profiles.~mp", Utf8ToCp1251("[Норва-Софт\\Базы]\r\n\"a\"=string:1\r\n")}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(CommonPath());
        fs::create_directories(profiles);
        const test::FullVolume volume(profiles, c.room);
        if (!volume.Mounted())
            GTEST_SKIP() << "mounting needs privileges this run lacks";
        EXPECT_EQ(FailureOf(Plan(stUpdateCommon)), c.failure);
        ASSERT_TRUE(volume.MakeRoom());
        EXPECT_EQ(FailureOf(Plan(stUpdateCommon)), "no failure");
    }
}

// The archive backs up the database map's template under the name that the
// map's own backup takes (Profiles.~mp and Profiles.map both give
// Profiles.bkp): the map's flush must leave it, so that the rollback brings
// back the template as it was.
TEST_F(ReliabilityTest, TheTemplatesBackupOutlivesTheMapsFlush)
{
    MakePackage();
    ASSERT_EQ(FailureOf(Plan(stFull)), "no failure");
    const std::string profiles = CommonPath() + "Profiles/";
    const std::string customised = Utf8ToCp1251("[Норва-Софт\\Базы\\Своя]\r\n\"Путь\"=string:\"D:\\data\"\r\n");
    dir_.Write("Общий раздел/Profiles/Profiles.~mp", customised);
    for (const auto& entry : fs::directory_iterator(profiles)) {
        if (entry.path().extension().string().starts_with(".bk"))
            fs::remove(entry.path());
    }
    ASSERT_EQ(FailureOf(Plan(stUpdateCommon)), "no failure");
    EXPECT_EQ(TempDir::Read(profiles + "Profiles.bkp"), customised);

    // A step after the map's flush fails, and the rollback brings the
    // template back from that backup.
    dir_.Write("Общий раздел/Profiles/Profiles.~mp", customised);
    for (const auto& entry : fs::directory_iterator(profiles)) {
        if (entry.path().extension().string().starts_with(".bk"))
            fs::remove(entry.path());
    }
    dir_.Write("Рабочее место/Profile.pvx", "no registry file");
    ASSERT_NE(FailureOf(Plan(stFull)), "no failure");
    EXPECT_EQ(TempDir::Read(profiles + "Profiles.bkp"), customised);
    run_->RollBack({});
    EXPECT_EQ(TempDir::Read(profiles + "Profiles.~mp"), customised);
}

// A second setup, started from another copy of the package, may not work in
// a directory that a run holds: the two would trip over each other's
// temporary files, and one's rollback would remove what the other installed.
// A run's claims last as long as its process, so each case has directories
// of its own.
TEST_F(ReliabilityTest, ASetupHoldingADirectoryTurnsASecondRunAwayBeforeItWritesAnything)
{
    MakePackage();
    const struct {
        const char* what;
        TSetupType type;
        bool commonHeld;
    } cases[] = {
        {"the user section", stFull, false},
        {"the common section", stFull, true},
        {"the common section of an added workplace", stAddUser, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TInstallPlan plan = Plan(c.type);
        plan.CommonPath = dir_ / (std::string(c.what) + "/common/");
        plan.UserPath = dir_ / (std::string(c.what) + "/user/");
        const std::string held = c.commonHeld ? plan.CommonPath : plan.UserPath;
        {
            test::ChildProcess holder([&](int output) {
                const char* answer = platform::ClaimDirectory(held) ? "held\n" : "refused\n";
                if (::write(output, answer, std::strlen(answer)) >= 0)
                    ::pause();
            });
            ASSERT_EQ(holder.ReadLine(), "held");
            EXPECT_EQ(FailureOf(plan), "В каталог «" + held +
                                           "» сейчас идет установка из другой программы установки. "
                                           "Дождитесь, пожалуйста, ее окончания.");
            EXPECT_FALSE(fs::exists(dir_ / c.what));
        }
        // Once the other setup has ended, the directory is free.
        if (c.type == stFull) {
            EXPECT_EQ(FailureOf(plan), "no failure");
        }
    }
}

TEST_F(ReliabilityTest, UnwritableTargetsFailWithTheirMessages)
{
    const std::string common = CommonPath();
    struct Case {
        const char* what;
        std::string locked;
        std::string message;
        std::vector<std::string> madeOutside;
    } cases[] = {
        {"a file that cannot be moved aside", common + "b.txt",
         "Ошибка создания резервной копии существующего файла «" + common + "b.txt».", {}},
        {"a profiles folder that takes no file", common + "Profiles",
         "Не могу записать в " + common + "Profiles/Profiles.ini", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(common);
        dir_.Write("Общий раздел/a.txt", "old a");
        dir_.Write("Общий раздел/b.txt", "old b");
        fs::create_directories(common + "Profiles");
        const auto before = Snapshot(common);
        MakePackage({{"common\\a.txt", "new a"}, {"common\\b.txt", "new b"}});
        std::string error;
        {
            const Unchangeable locked(c.locked);
            if (!locked.Active())
                GTEST_SKIP() << "this file system cannot lock files";
            error = FailureOf(Plan(stUpdateCommon));
        }
        EXPECT_EQ(error, c.message);
        ExpectRolledBack(common, before, c.madeOutside);
    }
}

// A kill at any moment of an extraction over an installed product: each file
// the package replaces is afterwards under its own name with its old or its
// whole new content, or under a backup name with its old content.
TEST_F(ReliabilityTest, AKilledExtractionNeverLeavesHalfAFileUnderARealName)
{
    constexpr int kFiles = 6;
    constexpr int kTrials = 8;
    std::vector<PackageItem> items;
    for (int i = 0; i < kFiles; ++i)
        items.push_back({"common\\f" + std::to_string(i) + ".bin", Noise(100000, static_cast<unsigned>(i))});
    const std::string common = CommonPath();
    const auto installOld = [&] {
        fs::remove_all(common);
        for (int i = 0; i < kFiles; ++i)
            dir_.Write("Общий раздел/f" + std::to_string(i) + ".bin", "old " + std::to_string(i));
    };
    for (const bool solid : {false, true}) {
        MakePackage(items, test::kProductIni, solid);
        archive_.reset();
        fs::rename(dir_ / "package/_setup.dat", dir_ / (solid ? "package/solid.dat" : "package/per-entry.dat"));
    }
    // The child opens the package itself: the archive holds its file exclusively.
    const auto extractInChild = [&](bool solid) {
        const pid_t child = ::fork();
        if (child == 0) {
            TSetupDat archive(dir_ / (solid ? "package/solid.dat" : "package/per-entry.dat"));
            const TSetupIniFile ini(dir_ / "package/_setup.ini");
            const TInstallPlan plan = Plan(stUpdateCommon);
            std::vector<TRunStep> rows;
            rows.push_back(TRunStep{nullptr, nullptr, nullptr, true, std::make_unique<TExtractionStep>()});
            test::RecordingObserver observer;
            TInstallRun run(plan, observer, archive, ini, std::move(rows));
            ::_exit(run.Execute() == TRunState::Finished ? 0 : 1);
        }
        return child;
    };

    // How long a whole extraction takes here, so that the kills fall inside one.
    installOld();
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = extractInChild(false);
    int status = 0;
    // A child that hangs (a lock some other thread held at the fork) must not
    // hang the suite.
    for (int waited = 0; ::waitpid(timed, &status, WNOHANG) == 0; waited += 10) {
        if (waited > 60000) {
            ::kill(timed, SIGKILL);
            ::waitpid(timed, &status, 0);
            FAIL() << "the extraction did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(20250411);
    std::uniform_int_distribution<int64_t> delay(0, whole.count());
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        installOld();
        const pid_t child = extractInChild(trial % 2 == 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        for (int i = 0; i < kFiles; ++i) {
            const std::string name = common + "f" + std::to_string(i);
            const std::string old = "old " + std::to_string(i);
            if (fs::exists(name + ".bin")) {
                const std::string content = TempDir::Read(name + ".bin");
                EXPECT_TRUE(content == old || content == items[static_cast<size_t>(i)].content)
                    << name << ".bin holds " << content.size() << " bytes";
            } else {
                EXPECT_EQ(TempDir::Read(name + ".bkp"), old) << "nowhere: " << name;
            }
        }
    }
}

} // namespace
} // namespace norva
