#pragma once

#include "choices/PageFlow.h"
#include "choices/ProgramInfo.h"
#include "install/InstallPlan.h"
#include "install/InstallRun.h"
#include "wizard/BoxQuestions.h"

#include <QDialog>
#include <memory>
#include <string>

class QPushButton;
class QStackedWidget;

namespace norva {

class TFolderDialog;
class TSetupDat;
class TSetupIniFile;
class TWelcomePage;
class TReadMePage;
class TTypePage;
class TPathsPage;
class TIconsPage;
class TUserPage;
class TReadyPage;
class TProgressPage;
class TFailPage;
class TFinishPage;

// The setup wizard: one fixed-size window with ten pages and three buttons.
// It shows state and forwards events; the rules it follows live in
// choices/ and the work of the run in install/. The configuration and
// the archive must outlive the form. User-interface thread only.
//
// It is a dialog, as screen readers and the keyboard know one: Enter in a
// field, a closed combo box or a check box presses the page's default button
// ("Далее >>", or "Выйти"/"Готово" on the final pages; nothing during the
// run), a focused button takes Enter itself, and Escape does what the
// window's close button does on that page. A new page puts the focus on its
// first control that takes text or a choice.
class TMainForm : public QDialog {
    Q_OBJECT
public:
    TMainForm(const TSetupIniFile& ini, TSetupDat& archive, std::string readMeFile, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The fields' texts with a trailing separator added; empty stays empty.
    std::string GetCommonPath() const;
    std::string GetUserPath() const;
    TSetupType GetSetupType() const;
    void SetSetupType(TSetupType type);
    std::string GetProgramFolder() const;
    std::string GetUserName() const;
    TWizardPage CurrentPage() const;
    const TProgramInfo& Program() const { return program_; }

    // The product's program to start once the wizard has closed; empty
    // unless the Finish page was closed with the launch box ticked.
    const std::string& LaunchRequest() const { return launchRequest_; }

    QStackedWidget* Notebook = nullptr;
    QPushButton* BackwardButton = nullptr;
    QPushButton* ForwardButton = nullptr;
    QPushButton* CancelButton = nullptr;
    TWelcomePage* WelcomePage = nullptr;
    TReadMePage* ReadMePage = nullptr;
    TTypePage* TypePage = nullptr;
    TPathsPage* PathsPage = nullptr;
    TIconsPage* IconsPage = nullptr;
    TUserPage* UserPage = nullptr;
    TReadyPage* ReadyPage = nullptr;
    TProgressPage* ProgressPage = nullptr;
    TFailPage* FailPage = nullptr;
    TFinishPage* FinishPage = nullptr;
    TFolderDialog* FolderDialog = nullptr;

    // Escape: the close rules of the page decide.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class TRunDisplay;

    void BuildForm();
    void PrepareTexts();
    TFlowFacts FlowFacts() const;
    void SelectPage(TWizardPage page);
    void Prepare(TWizardPage page);
    bool ValidatePage(TWizardPage page);
    bool ValidateTypePage();
    bool ValidatePaths();
    void PreparePathsPage();
    void PrepareIconsPage();
    void PrepareUserPage();
    void PrepareReadyPage();
    void PrepareFinishPage();
    TInstallPlan MakePlan() const;
    void PerformRun();
    void ShowFailure(const std::string& message);

    void ForwardButtonClick();
    void BackwardButtonClick();
    void CancelButtonClick();
    void NotebookPageChanged();
    void FocusFirstField();
    void SetupTypeComboCloseUp();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void UndoSetupButtonClick();

    const TSetupIniFile& ini_;
    TSetupDat& archive_;
    const std::string readMeFile_;
    TBoxQuestions questions_;
    TProgramInfo program_;
    std::string foundBuild_;
    TFoundSections foundSections_;
    bool textsReady_ = false;
    double requiredSize_ = 10;
    bool cancelRequested_ = false;
    std::string launchRequest_;
    // The run lasts as long as the form, so that the Fail page can roll it
    // back; its plan and display outlive it.
    TInstallPlan runPlan_;
    std::unique_ptr<TRunDisplay> runDisplay_;
    std::unique_ptr<TInstallRun> run_;
};

} // namespace norva
