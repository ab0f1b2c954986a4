#include "unattended/UnattendedSetup.h"

#include "choices/ChoicePages.h"
#include "choices/PageFlow.h"
#include "choices/PathChecks.h"
#include "choices/PathsPage.h"
#include "config/DefaultPaths.h"
#include "config/PathUtils.h"
#include "install/InstallRun.h"
#include "install/Recovery.h"
#include "install/Rollback.h"
#include "install/RunTexts.h"
#include "platform/ShellFolders.h"
#include "unattended/AnswerQuestions.h"
#include "unattended/ConsoleObserver.h"

#include <stdexcept>

namespace norva {

namespace {

// The Finish page's words.
constexpr const char* kInstalled = "Установка на Вашем компьютере программы «%s» успешно проведена.";

// A directory as the Paths page would hold it: the answer, else the page's
// proposal; nothing where the type shows no field.
std::string ChosenDirectory(const TPathPanel& panel, const std::optional<std::string>& answer)
{
    if (!panel.Shown)
        return {};
    return AddBackslash(answer.value_or(panel.Proposal));
}

// Everything the pages decide, in the wizard's order, with the plan they
// lead to. Each check answers false once it has refused.
class PageWalk {
public:
    PageWalk(const TAnswers& answers, const TSetupIniFile& ini, const TSetupDat& archive, TQuestions& questions)
        : answers_(answers), ini_(ini), archive_(archive), questions_(questions), program_(ReadProgramInfo(ini))
    {
        plan_.Type = answers.Type;
        plan_.ProgramKey = program_.Key;
        plan_.ProgramName = program_.Name;
        plan_.ProgramVersion = program_.Version;
        plan_.AdminPassword = answers.AdminPassword;
    }

    bool Walk() { return PathsPage() && IconsPage() && UserPage(); }
    const TInstallPlan& Plan() const { return plan_; }

private:
    bool PathsPage()
    {
        const TPathProposals proposals{DefaultSectionPath(ini_, false), DefaultSectionPath(ini_, true)};
        const std::optional<TPathsPageLayout> layout =
            PathsPageLayout(plan_.Type, program_.Name, proposals, archive_.CommonSize, archive_.UserSize);
        if (!layout)
            throw std::logic_error("unattended installation without a setup type");
        plan_.CommonPath = ChosenDirectory(layout->Common, answers_.CommonPath);
        plan_.UserPath = ChosenDirectory(layout->User, answers_.UserPath);

        TPathCheckInput input;
        input.Type = plan_.Type;
        input.CommonPath = plan_.CommonPath;
        input.UserPath = plan_.UserPath;
        input.Program = program_;
        input.CommonSize = archive_.CommonSize;
        input.UserSize = archive_.UserSize;
        TPathFindings findings;
        if (!ValidatePathsPage(input, questions_, findings))
            return false;
        plan_.FoundSections = findings.Sections;
        return true;
    }

    TFlowFacts Facts() const
    {
        return {false, plan_.Type, program_.SkipShortcuts, program_.SkipUserName, plan_.FoundSections};
    }

    // Skipped, the page leaves no folder and no shortcuts, as its untouched
    // fields do in the wizard.
    bool IconsPage()
    {
        if (!IconsPageDue(Facts()))
            return true;
        // An empty answer unticks the folder box; none leaves the package's proposal.
        const bool folderTicked = !answers_.ProgramFolder || !answers_.ProgramFolder->empty();
        const std::string folderField = answers_.ProgramFolder.value_or(DefaultProgramFolder(ini_));
        if (!ValidateIconsPage(folderTicked, folderField, platform::ProgramsFolder(), questions_))
            return false;
        plan_.ProgramFolder = ProgramFolderName(folderTicked, folderField);
        plan_.DesktopShortcuts = answers_.DesktopShortcuts;
        plan_.QuickLaunchShortcuts = answers_.QuickLaunchShortcuts;
        return true;
    }

    // The page proposes the registered owner for an empty field; skipped, the
    // run gets the same.
    bool UserPage()
    {
        if (!UserPageDue(Facts())) {
            plan_.UserName = UserNameOf({});
            return true;
        }
        const std::string field = answers_.UserName.empty() ? RegisteredOwner() : answers_.UserName;
        if (!ValidateUserPage(field, questions_))
            return false;
        plan_.UserName = UserNameOf(field);
        return true;
    }

    const TAnswers& answers_;
    const TSetupIniFile& ini_;
    const TSetupDat& archive_;
    TQuestions& questions_;
    const TProgramInfo program_;
    TInstallPlan plan_;
};

// The wizard, too, reports the end of a rollback in an error box.
void RollBack(TInstallRun& run, TConsole& console)
{
    console.Message({}, kRollbackRunning);
    const TUndoResult undone = run.RollBack([&console](const std::string& what) { console.Status(kRestoringEntry + what); });
    console.ClearStatus();
    console.Message(kErrorPrefix, undone.Undone > 0 ? kRollbackDone : kNothingToRollBack);
}

// Runs of this product that were cut off are rolled back before anything
// looks at their directories.
void RecoverOnTheConsole(const std::string& programKey, TConsole& console)
{
    RecoverInterruptedRuns(programKey,
                           {[&console](const std::string& notice) { console.Message(kNoticePrefix, TMarkup::Literal(notice)); },
                            [&console](const std::string& what) { console.Status(kRestoringEntry + what); },
                            [&console](const TUndoResult& result) {
                                console.ClearStatus();
                                console.Message(kNoticePrefix, result.Undone > 0 ? kRollbackDone : kNothingToRollBack);
                            }});
}

} // namespace

TUnattendedExit InstallUnattended(const TAnswers& answers, const TSetupIniFile& ini, TSetupDat& archive,
                                  TConsole& console, const std::function<bool()>& cancelRequested)
{
    RecoverOnTheConsole(ini.ProgramKey(), console);
    TAnswerQuestions questions(console, answers.Accepted);
    PageWalk pages(answers, ini, archive, questions);
    if (!pages.Walk())
        return ueRefused;

    TConsoleObserver observer(console, cancelRequested);
    TInstallRun run(pages.Plan(), observer, archive, ini);
    if (run.Execute() == TRunState::Finished) {
        console.ClearStatus();
        if (!run.KeptChangedFiles().empty())
            console.Message(kWarningPrefix, TMarkup::Literal(ChangedFilesKeptText(run.KeptChangedFiles())));
        console.Message({}, TMarkup::Format(kInstalled, {pages.Plan().ProgramName}));
        return ueInstalled;
    }
    console.Message(kErrorPrefix, TMarkup::Literal(run.ErrorMessage()));
    if (answers.Rollback)
        RollBack(run, console);
    return ueRunFailed;
}

} // namespace norva
