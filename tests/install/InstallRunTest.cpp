/*
 * Drives TInstallRun with fake steps to check which rows run, what the observer is told and how a
 * run ends, without installing anything. FakeRows takes the standard rows and replaces just the
 * step in each, so the choice of rows, the phases and the texts are still the real ones. The fakes
 * write their row numbers to ran_, while observer_ records what the run shows. Both belong to the
 * fixture and grow from run to run, so tests that compare them case by case clear them first.
 * Tests about re-entry and the log build short rows of their own.
 */
#include "install/InstallRun.h"
#include "install/RunTexts.h"
#include "tests/install/InstallFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace norva {
namespace {

using test::InstallFixture;

// Stands in for a step: notes that it ran and fails when told to.
class FakeStep : public TInstallStep {
public:
    // Keeps a reference to the list, so the list must outlive the step. The fixture's ran_ does.
    FakeStep(std::string name, std::vector<std::string>& ran, bool fails) : name_(std::move(name)), ran_(ran), fails_(fails)
    {
    }
    void Run(TRunContext&) override
    {
        // Noted before the throw, so a failing step is in the list too: a failure in row 3 leaves
        // four entries, 0 to 3.
        ran_.push_back(name_);
        // The row's number is part of the message, which lets a test tell whose error the run
        // reports.
        if (fails_)
            throw Exception("ошибка шага " + name_);
    }

private:
    std::string name_;
    std::vector<std::string>& ran_;
    bool fails_;
};

class InstallRunTest : public InstallFixture {
protected:
    // TInstallRun takes an archive and a configuration by reference, so a package has to be open
    // even though the fakes read nothing from it.
    void SetUp() override { MakePackage(); }

    // The standard rows, each step replaced by a fake with the row's number;
    // the row numbered failAt fails.
    std::vector<TRunStep> FakeRows(int failAt = -1)
    {
        std::vector<TRunStep> rows = InstallSteps();
        // The default of -1 equals no row number, so without an argument no row fails.
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k].Step = std::make_unique<FakeStep>(std::to_string(k), ran_, static_cast<int>(k) == failAt);
        return rows;
    }

    std::vector<std::string> ran_;
};

TEST_F(InstallRunTest, AFailingStepEndsTheRunWithItsMessageAndNothingAfterItRuns)
{
    const TInstallPlan plan = Plan(stFull);
    // Taken from the real list, so a row added later is tested for failure as well.
    const size_t count = InstallSteps().size();
    for (size_t k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        ran_.clear();
        observer_.calls.clear();
        TInstallRun run(plan, observer_, Archive(), Ini(), FakeRows(static_cast<int>(k)));
        EXPECT_EQ(run.Execute(), TRunState::Failed);
        EXPECT_EQ(run.State(), TRunState::Failed);
        // The message of the exception reaches the caller unchanged, with nothing put before or
        // after it.
        EXPECT_EQ(run.ErrorMessage(), "ошибка шага " + std::to_string(k));
        ASSERT_EQ(ran_.size(), k + 1);
        EXPECT_EQ(ran_.back(), std::to_string(k));
        // Past the claim and the extraction the button was hidden; it is back
        // for the Fail page.
        if (k > 2) {
            EXPECT_EQ(observer_.calls.back(), "cancel on");
        }
    }
}

// Compares the rows that ran and the observer's calls in full and in order, so an extra call fails
// the test just as a missing one does.
TEST_F(InstallRunTest, EachTypeRunsItsRowsWithTheirPhasesAndTexts)
{
    const std::string extraction = std::string("phase ") + kPhaseExtraction;
    const std::string map = std::string("phase ") + kPhaseDatabaseMap;
    const std::string user = std::string("phase ") + kPhaseUserRegistration;
    const auto step = [](const char* text) { return std::string("step ") + text; };
    struct Case {
        TSetupType type;
        std::vector<std::string> ran;
        std::vector<std::string> shown;
    };
    // The stale files go right after the extraction, no longer cancellable.
    const std::vector<std::string> mapPhase = {map, step(kStepProfilesFile), step(kStepDatabaseMap)};
    // No progress calls are listed, because a fake extraction reports none. What remains is what
    // the run says by itself around its steps.
    std::vector<std::string> full = {extraction, "cancel off"};
    full.insert(full.end(), mapPhase.begin(), mapPhase.end());
    for (const std::string& text : {user, step(kStepUserEntry), step(kStepCmnFile), step(kStepUserRegistry),
                                    step(kStepShortcuts), std::string("cancel on")})
        full.push_back(text);
    std::vector<std::string> commonOnly = {extraction, "cancel off"};
    commonOnly.insert(commonOnly.end(), mapPhase.begin(), mapPhase.end());
    commonOnly.push_back("cancel on");
    // Rows 0, 1, 2 and 11 run for every type listed. Rows 3 to 5 belong to the types that work on
    // the common part, 8 to 10 to those with a workplace, and 6 and 7 to a new workplace, so a
    // user update goes from 2 straight to 8. A new or moved row shifts these numbers. Some rows
    // show no text, which is why the second list is not matched to the first one by one.
    const Case cases[] = {
        {stFull, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, full},
        {stCommon, {"0", "1", "2", "3", "4", "5", "11"}, commonOnly},
        {stAddUser,
         {"0", "1", "2", "6", "7", "8", "9", "10", "11"},
         {extraction, "cancel off", user, step(kStepUserEntry), step(kStepCmnFile), step(kStepUserRegistry),
          step(kStepShortcuts), "cancel on"}},
        {stUpdateCommon, {"0", "1", "2", "3", "4", "5", "11"}, commonOnly},
        {stUpdateUser,
         {"0", "1", "2", "8", "9", "10", "11"},
         {extraction, "cancel off", user, step(kStepUserRegistry), step(kStepShortcuts), "cancel on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ran_.clear();
        observer_.calls.clear();
        const TInstallPlan plan = Plan(c.type);
        TInstallRun run(plan, observer_, Archive(), Ini(), FakeRows());
        EXPECT_EQ(run.Execute(), TRunState::Finished);
        EXPECT_EQ(ran_, c.ran);
        EXPECT_EQ(observer_.calls, c.shown);
    }
}

TEST_F(InstallRunTest, CallsOutOfOrderAreProgrammingErrors)
{
    const TInstallPlan plan = Plan(stCommon);
    TInstallRun run(plan, observer_, Archive(), Ini(), FakeRows());
    // There is no error to tell before the run, and no user name until it has finished.
    EXPECT_THROW(run.ErrorMessage(), std::logic_error);
    EXPECT_THROW(run.UserName(), std::logic_error);
    EXPECT_EQ(run.Execute(), TRunState::Finished);
    EXPECT_THROW(run.Execute(), std::logic_error);
    // The run has ended, but not in failure, so there is still no message to ask for.
    EXPECT_THROW(run.ErrorMessage(), std::logic_error);
    EXPECT_EQ(run.UserName(), "Иванов Иван");
    // Seven is one pass over the rows of stCommon. The refused second Execute ran none of them
    // again.
    EXPECT_EQ(ran_.size(), 7u);
    EXPECT_THROW(run.RollBack({}), std::logic_error);
}

TEST_F(InstallRunTest, AStepThatStartsTheRunAgainIsAProgrammingError)
{
    const TInstallPlan plan = Plan(stCommon);
    std::vector<TRunStep> rows;
    // The rows must exist before the run that takes them, so the step gets a reference to this
    // pointer, which is filled in once the run is built. It must be set before Execute, as the
    // step follows it without a check.
    TInstallRun* self = nullptr;
    struct Reentering : TInstallStep {
        TInstallRun*& run;
        explicit Reentering(TInstallRun*& r) : run(r) {}
        void Run(TRunContext&) override { run->Execute(); }
    };
    rows.push_back(TRunStep{nullptr, nullptr, nullptr, true, std::make_unique<Reentering>(self)});
    TInstallRun run(plan, observer_, Archive(), Ini(), std::move(rows));
    self = &run;
    // The error leaves Execute instead of becoming a Failed state with a message, as a step's own
    // Exception does.
    EXPECT_THROW(run.Execute(), std::logic_error);
}

TEST_F(InstallRunTest, PlansWithoutTypeOrDirectoriesAreRefusedBeforeAnyStep)
{
    // Each case spoils one thing in a plan that is otherwise complete. An added workplace needs
    // the common path as well as its own, so one path alone is not enough.
    struct Case {
        const char* what;
        TSetupType type;
        bool dropCommon;
        bool dropUser;
    } cases[] = {
        {"no type", stNone, false, false},
        {"full without common path", stFull, true, false},
        {"full without user path", stFull, false, true},
        {"added workplace without common path", stAddUser, true, false},
        {"user update without user path", stUpdateUser, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TInstallPlan plan = Plan(c.type);
        if (c.dropCommon)
            plan.CommonPath.clear();
        if (c.dropUser)
            plan.UserPath.clear();
        TInstallRun run(plan, observer_, Archive(), Ini(), FakeRows());
        EXPECT_THROW(run.Execute(), std::logic_error);
        // A refused plan does not count as a failed run: the state stays as it was before Execute.
        EXPECT_EQ(run.State(), TRunState::Ready);
    }
    // Checked once after the loop, since ran_ is not cleared between cases and would show a step
    // from any of them.
    EXPECT_TRUE(ran_.empty());
}

TEST_F(InstallRunTest, TheLogIsClosedWhicheverWayTheRunEnds)
{
    const TInstallPlan plan = Plan(stFull);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        std::vector<TRunStep> rows;
        // Opens the log as a step of a run does. The open log can be reached through
        // SetupProtocol() from outside the run, so one left open would outlast it.
        struct OpensLog : TInstallStep {
            std::string file;
            explicit OpensLog(std::string f) : file(std::move(f)) {}
            void Run(TRunContext& run) override { run.Log = &OpenSetupProtocol(file); }
        };
        rows.push_back(TRunStep{nullptr, nullptr, nullptr, true, std::make_unique<OpensLog>(dir_ / "_setup.log")});
        // The log is open by the time this row runs, so its success or failure decides which way
        // the run ends.
        rows.push_back(TRunStep{nullptr, nullptr, nullptr, false, std::make_unique<FakeStep>("x", ran_, fails)});
        TInstallRun run(plan, observer_, Archive(), Ini(), std::move(rows));
        run.Execute();
        EXPECT_EQ(SetupProtocol(), nullptr);
    }
}

// The point alone decides: "7" has none and gets ".00", while "5.1" has one and is not filled up
// to two decimals. Empty text has no point either, so it becomes ".00".
TEST(RegistryVersionTextTest, AVersionWithoutPointGetsTwoDecimals)
{
    EXPECT_EQ(RegistryVersionText("7"), "7.00");
    EXPECT_EQ(RegistryVersionText("5.1"), "5.1");
    EXPECT_EQ(RegistryVersionText("5.2.1047"), "5.2.1047");
    EXPECT_EQ(RegistryVersionText(""), ".00");
}

} // namespace
} // namespace norva
