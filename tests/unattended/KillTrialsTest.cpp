// Kill trials: an update of an installed product, run by a second process,
// is killed (SIGKILL or TerminateProcess, which no handler sees) at each
// kind of step, and during the rollback of a failed
// run; the next start finds the run's journal and rolls it back, which must
// leave every file the run touched, the registry files, the shortcuts, the
// menu files and the machine store as they were before the run, and a
// rerun of the same answers must then succeed.
#include "config/TextUtils.h"
#include "install/InstallRun.h"
#include "install/Recovery.h"
#include "install/RunTexts.h"
#include "install/TargetMark.h"
#include "platform/FileSystem.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/SecondProcess.h"
#include "tests/support/TreeSnapshot.h"
#include "unattended/UnattendedSetup.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

namespace norva {
namespace {

using test::InstallFixture;
using test::PackageItem;
using test::RegistryValues;
using test::Snapshot;
using test::TempDir;
namespace fs = std::filesystem;

// Where a trial's run dies.
enum class KillAt {
    ExtractedEntry,  // at the n-th entry the extraction reports
    Phase,           // when the phase with the text begins
    Step,            // when the step with the text begins
    RollbackItem,    // at the n-th change the rollback of the failed run puts back
    Moment,          // from outside, after a random share of a whole run
};

struct Trial {
    const char* what;
    KillAt at;
    std::string text;
    int count = 0;
    // A program keeps the database map open meanwhile.
    bool attachedProgram = false;
};

// Dies where the trial says, as a power loss or a kill -9 would end it.
class KillingObserver : public test::RecordingObserver {
public:
    explicit KillingObserver(const Trial& trial) : trial_(trial) {}
    void PhaseStarted(const std::string& label) override { DieIf(KillAt::Phase, label); }
    void StepStarted(const std::string& text) override { DieIf(KillAt::Step, text); }
    void ExtractionProgress(const std::string& entryText, int) override
    {
        if (!entryText.empty() && trial_.at == KillAt::ExtractedEntry && ++entries_ == trial_.count)
            test::EndAtOnce();
    }

private:
    void DieIf(KillAt kind, const std::string& text) const
    {
        if (trial_.at == kind && text == trial_.text)
            test::EndAtOnce();
    }
    const Trial& trial_;
    int entries_ = 0;
};

// A program key the registry refuses fails the run in the map phase, after
// the template was imported: that run's rollback is killed.
const std::string kRefusedKey = "Zet#";

const std::vector<Trial>& Trials()
{
    static const std::vector<Trial> trials = {
        {"early in the extraction", KillAt::ExtractedEntry, {}, 2},
        {"late in the extraction", KillAt::ExtractedEntry, {}, 12},
        {"between the extraction and the map", KillAt::Phase, kPhaseDatabaseMap, 0},
        {"in the user phase, after the profiles entry", KillAt::Step, kStepCmnFile, 0},
        {"in the user phase, with a program attached to the map", KillAt::Step, kStepShortcuts, 0, true},
        {"during the rollback of a failed run", KillAt::RollbackItem, {}, 4},
        {"at a random moment", KillAt::Moment, {}},
        {"at another random moment", KillAt::Moment, {}},
        {"at a third random moment", KillAt::Moment, {}},
    };
    return trials;
}

// What a second process runs: the number of a trial (the whole update, to
// time it, is the one past the table), or "old" or "new" for the
// installation of a build. Every run of a process claims its folders until
// the process ends, so no run of the trials can be this process's own.
constexpr const char* kTrialVariable = "NORVA_KILL_TRIAL";

// The old build with a translation file that the new one no longer carries,
// and the new one with changed files and more data.
std::vector<PackageItem> OldBuild()
{
    std::vector<PackageItem> items = test::ProductItems();
    items.push_back({"user\\Bin\\ru.lng", "перевод старой сборки"});
    items.push_back({"common\\Data\\old.txt", "данные старой сборки"});
    return items;
}

std::vector<PackageItem> NewBuild()
{
    std::vector<PackageItem> items = test::ProductItems();
    for (PackageItem& item : items) {
        if (!item.content.empty())
            item.content += " (новая сборка)";
    }
    items[2].content = Utf8ToCp1251("[Норва-Софт\\Базы\\Главная]\r\n\"Путь\"=string:\"Data\\main2.dbf\"\r\n"
                                    "[Норва-Софт\\Базы\\Новая]\r\n\"Размер\"=integer:7\r\n");
    for (int i = 0; i < 8; ++i)
        items.push_back({"common\\Data\\f" + std::to_string(i) + ".txt", std::string(5000, char('a' + i))});
    return items;
}

std::string IniOfBuild(const std::string& version)
{
    std::string ini = test::kProductIni;
    ReplaceAll("ProgramVersion=7", "ProgramVersion=" + version, ini);
    return ini;
}

class KillTrialsTest : public InstallFixture {
protected:
    void SetUp() override
    {
        // A second process finds its parent's packages.
        if (!test::ParentFolder().empty())
            return;
        MakePackage(NewBuild(), IniOfBuild("8"));
        archive_.reset();
        fs::rename(dir_ / "package/_setup.dat", NewPack());
        fs::rename(dir_ / "package/_setup.ini", NewIni());
        MakePackage(OldBuild(), IniOfBuild("7"));
        // Every run is a second process's, which opens the package itself,
        // exclusively.
        archive_.reset();
    }

    std::string NewPack() const { return dir_ / "package/new.dat"; }
    std::string NewIni() const { return dir_ / "package/new.ini"; }
    std::string OldPack() const { return dir_ / "package/_setup.dat"; }
    std::string OldIni() const { return dir_ / "package/_setup.ini"; }
    std::string Map() const { return CommonPath() + TempDir::Native("Profiles/Profiles.map"); }

    TAnswers Answers() const
    {
        TAnswers answers;
        answers.Type = stFull;
        answers.CommonPath = CommonPath();
        answers.UserPath = UserPath();
        answers.ProgramFolder = "Зет Бухгалтерия";
        answers.DesktopShortcuts = true;
        answers.UserName = "Иванов Иван";
        // "same" for a kill that came once the update was whole.
        answers.Accepted = {TTopic::NonEmptyFolder, TTopic::UpdateBuild, TTopic::SameBuild, TTopic::ReuseProgramFolder};
        return answers;
    }

    // Installs the build in a second process's run and says how it ended,
    // with the run's output on the error stream.
    void InstallBuild(const std::string& pack, const std::string& iniFile)
    {
        TSetupDat archive(pack);
        const TSetupIniFile ini(iniFile);
        const TUnattendedExit exit = Install(archive, ini);
        std::cerr << output_;
        std::cout << (exit == ueInstalled ? "installed" : "failed") << std::endl;
    }

    // A run of a second process to its end: "old" or "new" for a build's
    // installation, which it says ended as "installed".
    void RunInAProcessOfItsOwn(const std::string& what)
    {
        const auto child = test::StartTestCase("KillTrialsTest.UpdateInAProcessOfItsOwn", dir_.Path(),
                                               {{kTrialVariable, what}});
        EXPECT_EQ(test::AnswerOf(*child, {"installed", "failed"}), "installed") << what;
        EXPECT_EQ(child->Wait(), 0) << what;
    }

    TUnattendedExit Install(TSetupDat& archive, const TSetupIniFile& ini)
    {
        std::ostringstream out;
        TUnattendedExit exit;
        {
            TConsole console(out, false);
            exit = InstallUnattended(Answers(), ini, archive, console, {});
        }
        output_ = out.str();
        return exit;
    }

    // The old build installed from nothing, with a file of the user's.
    void InstallOldBuild()
    {
        for (const std::string& folder : {CommonPath(), UserPath(), dir_ / "home", dir_ / "store", dir_ / "state"})
            fs::remove_all(TempDir::Utf8Path(folder));
        fs::create_directories(TempDir::Utf8Path(Desktop()));
        RunInAProcessOfItsOwn("old");
        dir_.Write("Рабочее место/мои заметки.txt", "пользователь");
    }

    // Everything an update may touch, file by file, and what the registry
    // files hold.
    std::map<std::string, std::map<std::string, std::string>> State() const
    {
        std::map<std::string, std::map<std::string, std::string>> state;
        for (const std::string& root : {CommonPath(), UserPath(), dir_ / "home", dir_ / "store", dir_ / "state"})
            state[root] = platform::PathExists(root) ? Snapshot(root) : std::map<std::string, std::string>{};
        state["map"] = RegistryValues(Map());
        state["pvx"] = RegistryValues(UserPath() + "Profile.pvx");
        return state;
    }

    // The update of the new build in a process of its own (this test program
    // again, UpdateInAProcessOfItsOwn), which dies where the trial says or
    // runs to its end; it has begun when this returns.
    std::unique_ptr<test::ChildProcess> StartUpdate(size_t trial)
    {
        auto child = test::StartTestCase("KillTrialsTest.UpdateInAProcessOfItsOwn", dir_.Path(),
                                         {{kTrialVariable, std::to_string(trial)}});
        EXPECT_EQ(test::AnswerOf(*child, {"updating"}), "updating");
        return child;
    }

    // The second process's update.
    void Update(const Trial& trial, const std::string& programKey)
    {
        TSetupDat archive(NewPack());
        const TSetupIniFile ini(NewIni());
        KillingObserver observer(trial);
        TInstallPlan plan = Plan(stFull);
        plan.ProgramKey = programKey;
        plan.ProgramVersion = "8";
        plan.FoundSections = {true, true};
        TInstallRun run(plan, observer, archive, ini);
        std::cout << "updating" << std::endl;
        if (run.Execute() == TRunState::Failed && trial.at == KillAt::RollbackItem) {
            int undone = 0;
            run.RollBack([&](const std::string&) {
                if (++undone == trial.count)
                    test::EndAtOnce();
            });
        }
    }

    // How long a whole update takes here, so that kills at a moment fall inside one.
    std::chrono::microseconds WholeUpdate()
    {
        InstallOldBuild();
        const auto child = StartUpdate(Trials().size());
        const auto start = std::chrono::steady_clock::now();
        child->Wait();
        const auto whole = std::chrono::steady_clock::now() - start;
        return std::chrono::duration_cast<std::chrono::microseconds>(whole);
    }

    std::string output_;
};

// What differs between two states, one path a line, for a readable failure.
// Wine's ReplaceFileW moves the file it replaces to a temporary "rf….tmp"
// beside it before the new one takes the name, and a kill between leaves
// that file; it is Wine's, not the run's, and no recovery may take a file it
// did not make.
bool IsWinesReplaceLeftover([[maybe_unused]] const std::string& path)
{
#ifdef _WIN32
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    return name.starts_with("rf") && name.ends_with(".tmp");
#else
    return false;
#endif
}

std::string Differences(const std::map<std::string, std::map<std::string, std::string>>& before,
                        const std::map<std::string, std::map<std::string, std::string>>& after)
{
    std::string text;
    for (const auto& [root, files] : after) {
        const auto& old = before.at(root);
        for (const auto& [path, what] : files) {
            if (!old.contains(path) && IsWinesReplaceLeftover(path))
                continue;
            if (!old.contains(path))
                text += "new: " + root + " " + path + "\n";
            else if (old.at(path) != what)
                text += "changed: " + root + " " + path + "\n";
        }
        for (const auto& [path, what] : old) {
            if (!files.contains(path))
                text += "gone: " + root + " " + path + "\n";
        }
    }
    return text;
}

// The second process of the trials: the update of one trial, the whole one
// that is timed, or a build's installation.
TEST_F(KillTrialsTest, UpdateInAProcessOfItsOwn)
{
    const char* number = std::getenv(kTrialVariable);
    if (test::ParentFolder().empty() || number == nullptr)
        GTEST_SKIP() << "the other process of AKilledUpdateIsRolledBackAtTheNextStartAndARerunSucceeds";
    if (std::string(number) == "old" || std::string(number) == "new") {
        InstallBuild(number[0] == 'o' ? OldPack() : NewPack(), number[0] == 'o' ? OldIni() : NewIni());
        return;
    }
    const size_t trial = std::strtoul(number, nullptr, 10);
    if (trial < Trials().size())
        Update(Trials()[trial], Trials()[trial].at == KillAt::RollbackItem ? kRefusedKey : "Zet");
    else
        Update({"timing", KillAt::Moment, {}, 0}, "Zet");
}

TEST_F(KillTrialsTest, AKilledUpdateIsRolledBackAtTheNextStartAndARerunSucceeds)
{
    const std::chrono::microseconds whole = WholeUpdate();
    std::mt19937 random(20250611);
    std::uniform_int_distribution<int64_t> delay(0, whole.count());
    for (size_t number = 0; number < Trials().size(); ++number) {
        const Trial& trial = Trials()[number];
        SCOPED_TRACE(trial.what);
        InstallOldBuild();
        const auto before = State();
        std::optional<TShareRegistry> attached;
        if (trial.attachedProgram)
            attached.emplace(Map());

        const std::string key = trial.at == KillAt::RollbackItem ? kRefusedKey : "Zet";
        const auto child = StartUpdate(number);
        if (trial.at == KillAt::Moment) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            child->Kill();
        }
        const int exit = child->Wait();
        if (trial.at != KillAt::Moment) {
            ASSERT_EQ(exit, -1) << "the run went past the point";
        }

        // A kill once the run had closed its journal leaves the new build,
        // which the rerun then finds.
        const std::vector<TStoredJournal> journals = StoredJournals();
        const bool ended = journals.size() == 2 && !journals.back().Outcome().empty();

        // The next start: every run of the product that was cut off goes back.
        int recovered = 0;
        RecoverInterruptedRuns(key, {{}, {}, [&](const TUndoResult& result) {
                                         ++recovered;
                                         EXPECT_EQ(result.Failed, std::vector<std::string>{});
                                     }});
        if (trial.at != KillAt::Moment) {
            EXPECT_EQ(recovered, 1);
        }
        EXPECT_TRUE(FindInterruptedRuns(key).empty());
        for (const std::string& target : {CommonPath(), UserPath()})
            EXPECT_FALSE(platform::PathExists(target + kMarkFileName)) << target;
        if (!ended) {
            EXPECT_EQ(Differences(before, State()), "");
        }
        if (attached) {
            EXPECT_EQ(attached->FindString("Норва-Софт\\%Версия%", "Zet"), "7.00");
            EXPECT_FALSE(attached->FindString("Норва-Софт\\Базы\\Новая", "Размер").has_value());
            EXPECT_EQ(attached->FindString("Норва-Софт\\Базы\\Главная", "Путь"), "Data\\main.dbf");
            attached.reset();
        }

        RunInAProcessOfItsOwn("new");
        EXPECT_EQ(RegistryValues(Map()).at("Норва-Софт\\%Версия%\\Zet"), "8.00");
        EXPECT_EQ(TempDir::Read(UserPath() + TempDir::Native("Bin/Zet.exe")), test::kProgramImage + " (новая сборка)");
        EXPECT_FALSE(platform::PathExists(UserPath() + TempDir::Native("Bin/ru.lng")));
        EXPECT_EQ(TempDir::Read(UserPath() + "мои заметки.txt"), "пользователь");
    }
}

} // namespace
} // namespace norva
