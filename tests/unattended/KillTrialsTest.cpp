// Kill trials: an update of an installed product is killed (SIGKILL, which
// no handler sees) at each kind of step, and during the rollback of a failed
// run; the next start finds the run's journal and rolls it back, which must
// leave every file the run touched, the registry files, the shortcuts, the
// menu files and the machine store as they were before the run, and a
// rerun of the same answers must then succeed.
#include "config/TextUtils.h"
#include "install/InstallRun.h"
#include "install/Recovery.h"
#include "install/RunTexts.h"
#include "install/TargetMark.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/TreeSnapshot.h"
#include "unattended/UnattendedSetup.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
            ::raise(SIGKILL);
    }

private:
    void DieIf(KillAt kind, const std::string& text) const
    {
        if (trial_.at == kind && text == trial_.text)
            ::raise(SIGKILL);
    }
    const Trial& trial_;
    int entries_ = 0;
};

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
        MakePackage(NewBuild(), IniOfBuild("8"));
        archive_.reset();
        fs::rename(dir_ / "package/_setup.dat", NewPack());
        fs::rename(dir_ / "package/_setup.ini", NewIni());
        MakePackage(OldBuild(), IniOfBuild("7"));
    }

    std::string NewPack() const { return dir_ / "package/new.dat"; }
    std::string NewIni() const { return dir_ / "package/new.ini"; }
    std::string Map() const { return CommonPath() + "Profiles/Profiles.map"; }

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
            fs::remove_all(folder);
        fs::create_directories(Desktop());
        ASSERT_EQ(Install(Archive(), Ini()), ueInstalled) << output_;
        dir_.Write("Рабочее место/мои заметки.txt", "пользователь");
    }

    // Everything an update may touch, file by file, and what the registry
    // files hold.
    std::map<std::string, std::map<std::string, std::string>> State() const
    {
        std::map<std::string, std::map<std::string, std::string>> state;
        for (const std::string& root : {CommonPath(), UserPath(), dir_ / "home", dir_ / "store", dir_ / "state"})
            state[root] = fs::exists(root) ? Snapshot(root) : std::map<std::string, std::string>{};
        state["map"] = RegistryValues(Map());
        state["pvx"] = RegistryValues(UserPath() + "Profile.pvx");
        return state;
    }

    // The update of the new build in a process of its own, which dies where
    // the trial says (or runs to its end).
    pid_t StartUpdate(const Trial& trial, const std::string& programKey)
    {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        TSetupDat archive(NewPack());
        const TSetupIniFile ini(NewIni());
        KillingObserver observer(trial);
        TInstallPlan plan = Plan(stFull);
        plan.ProgramKey = programKey;
        plan.ProgramVersion = "8";
        plan.FoundSections = {true, true};
        TInstallRun run(plan, observer, archive, ini);
        if (run.Execute() == TRunState::Failed && trial.at == KillAt::RollbackItem) {
            int undone = 0;
            run.RollBack([&](const std::string&) {
                if (++undone == trial.count)
                    ::raise(SIGKILL);
            });
        }
        ::_exit(0);
    }

    // How long a whole update takes here, so that kills at a moment fall inside one.
    std::chrono::microseconds WholeUpdate()
    {
        InstallOldBuild();
        archive_.reset();
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        ::waitpid(StartUpdate({"timing", KillAt::Moment, {}, 0}, "Zet"), &status, 0);
        const auto whole = std::chrono::steady_clock::now() - start;
        MakePackage(OldBuild(), IniOfBuild("7"));
        return std::chrono::duration_cast<std::chrono::microseconds>(whole);
    }

    std::string output_;
};

// What differs between two states, one path a line, for a readable failure.
std::string Differences(const std::map<std::string, std::map<std::string, std::string>>& before,
                        const std::map<std::string, std::map<std::string, std::string>>& after)
{
    std::string text;
    for (const auto& [root, files] : after) {
        const auto& old = before.at(root);
        for (const auto& [path, what] : files) {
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

TEST_F(KillTrialsTest, AKilledUpdateIsRolledBackAtTheNextStartAndARerunSucceeds)
{
    // A program key the registry refuses fails the run in the map phase,
    // after the template was imported: that run's rollback is killed.
    const std::string refusedKey = "Zet#";
    const Trial trials[] = {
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
    const std::chrono::microseconds whole = WholeUpdate();
    std::mt19937 random(20250611);
    std::uniform_int_distribution<int64_t> delay(0, whole.count());
    for (const Trial& trial : trials) {
        SCOPED_TRACE(trial.what);
        InstallOldBuild();
        archive_.reset(); // the update opens the package itself, exclusively
        const auto before = State();
        std::optional<TShareRegistry> attached;
        if (trial.attachedProgram)
            attached.emplace(Map());

        const std::string key = trial.at == KillAt::RollbackItem ? refusedKey : "Zet";
        const pid_t child = StartUpdate(trial, key);
        if (trial.at == KillAt::Moment) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (trial.at != KillAt::Moment) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "the run went past the point";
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
            EXPECT_FALSE(fs::exists(target + kMarkFileName)) << target;
        if (!ended) {
            EXPECT_EQ(Differences(before, State()), "");
        }
        if (attached) {
            EXPECT_EQ(attached->FindString("Норва-Софт\\%Версия%", "Zet"), "7.00");
            EXPECT_FALSE(attached->FindString("Норва-Софт\\Базы\\Новая", "Размер").has_value());
            EXPECT_EQ(attached->FindString("Норва-Софт\\Базы\\Главная", "Путь"), "Data\\main.dbf");
            attached.reset();
        }

        TSetupDat archive(NewPack());
        const TSetupIniFile ini(NewIni());
        ASSERT_EQ(Install(archive, ini), ueInstalled) << output_;
        EXPECT_EQ(RegistryValues(Map()).at("Норва-Софт\\%Версия%\\Zet"), "8.00");
        EXPECT_EQ(TempDir::Read(UserPath() + "Bin/Zet.exe"), test::kProgramImage + " (новая сборка)");
        EXPECT_FALSE(fs::exists(UserPath() + "Bin/ru.lng"));
        EXPECT_EQ(TempDir::Read(UserPath() + "мои заметки.txt"), "пользователь");
        MakePackage(OldBuild(), IniOfBuild("7"));
    }
}

} // namespace
} // namespace norva
