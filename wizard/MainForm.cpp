/*
 * Runs the wizard from the first page to the last. A click on the forward button validates the
 * current page, asks NextPage for the following one, prepares it and selects it; the notebook's
 * change signal then sets up buttons and focus. The path check leaves its findings in foundBuild_
 * and foundSections_, which page flow, summary and install plan read later. Reaching the Progress
 * page queues PerformRun, which works on the interface thread while TRunDisplay pumps events, and
 * ends on the Finish or the Fail page. The run object is kept afterwards, so that the Fail page
 * can roll it back.
 */
#include "wizard/MainForm.h"

#include "choices/ChoicePages.h"
#include "choices/PathChecks.h"
#include "choices/PathsPage.h"
#include "choices/Summary.h"
#include "config/DefaultPaths.h"
#include "config/PathUtils.h"
#include "config/SetupIniFile.h"
#include "config/TextUtils.h"
#include "install/InstallRun.h"
#include "install/Rollback.h"
#include "install/RunObserver.h"
#include "install/RunTexts.h"
#include "pack/SetupDat.h"
#include "platform/FileSystem.h"
#include "platform/ShellFolders.h"
#include "ui/ComboBox.h"
#include "ui/DrawLabels.h"
#include "ui/FolderDialog.h"
#include "ui/FramedPanel.h"
#include "ui/MultiLineCheckBox.h"
#include "ui/ProgressBar.h"
#include "ui/WaitForm.h"
#include "wizard/Artwork.h"
#include "wizard/MessageBoxes.h"
#include "wizard/Separators.h"
#include "wizard/pages/FailPage.h"
#include "wizard/pages/FinishPage.h"
#include "wizard/pages/IconsPage.h"
#include "wizard/pages/PathsPage.h"
#include "wizard/pages/ProgressPage.h"
#include "wizard/pages/ReadMePage.h"
#include "wizard/pages/ReadyPage.h"
#include "wizard/pages/TypePage.h"
#include "wizard/pages/UserPage.h"
#include "wizard/pages/WelcomePage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

namespace norva {

namespace {

// The notebook gets what the bottom panel leaves, 355 - 43 = 312 pixels, which is also the height
// of the welcome picture. A change here has to be matched there.
constexpr int kClientWidth = 493;
constexpr int kClientHeight = 355;
constexpr int kBottomPanelHeight = 43;

const char* const kCancelQuestion = "Прервать установку?";
const char* const kCloseQuestion = "Прервать установку «%1»?";
const char* const kNoTypeChosen = "Уточните, пожалуйста, вариант установки %1.";
// Follows the rollback's outcome on the Fail page.
const char* const kCloseAfterRollback = "\r\rНажмите кнопку «<u>Выйти</u>», чтобы закрыть программу установки...";

// The two overloads convert in opposite directions and are chosen by argument type; std::string
// holds UTF-8 on both sides.
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Text(const QString& text)
{
    return text.toStdString();
}

// Writes a field only when its text changes, so that the caret and the
// user's selection stay where they are otherwise.
void SetFieldText(QLineEdit& edit, const QString& text)
{
    if (edit.text() != text)
        edit.setText(text);
}

// The parent widget owns the button. With top 9 and height 25 it sits centred in the 43-pixel
// panel: 9 + 25 + 9.
QPushButton* AddButton(QWidget* parent, const QString& caption, int left, const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 9, 75, 25);
    return button;
}

} // namespace

// Shows the run on the Progress page and lets the window breathe between its steps.
class TMainForm::TRunDisplay : public TRunObserver {
public:
    explicit TRunDisplay(TMainForm& form) : form_(form) {}

    void PhaseStarted(const std::string& label) override { form_.ProgressPage->ShowPhase(Text(label)); }
    void StepStarted(const std::string& text) override
    {
        // The run occupies the interface thread, so the new text would not be painted without the
        // pump that follows.
        form_.ProgressPage->NowLabel->setText(Text(text));
        Pump();
    }
    void ExtractionProgress(const std::string& entryText, int overallPercent) override
    {
        // An empty entry text leaves the last one standing and moves only the bar.
        if (!entryText.empty())
            form_.ProgressPage->NowLabel->setText(Text(entryText));
        form_.ProgressPage->OverallProgress->SetPosition(overallPercent);
    }
    void CancelAllowed(bool allowed) override { form_.CancelButton->setVisible(allowed); }
    // The flag is set by CancelButtonClick, which can run during the install only while events are
    // being pumped.
    bool CancelRequested() override { return form_.cancelRequested_; }
    // Handles clicks and close requests while Execute is still on the stack, so handlers reached
    // from here must not destroy the form or the run.
    void Pump() override { QCoreApplication::processEvents(); }

private:
    TMainForm& form_;
};

TMainForm::TMainForm(const TSetupIniFile& ini, TSetupDat& archive, std::string readMeFile, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ini_(ini), archive_(archive), readMeFile_(std::move(readMeFile)), questions_(this)
{
    // The widgets must exist before PrepareTexts writes into them.
    BuildForm();
    setWindowTitle(QGuiApplication::applicationDisplayName());
    PrepareTexts();
    SelectPage(wpWelcome);
    // The first page became current when it was added, before the change signal was connected, and
    // selecting the current index again emits nothing. The buttons and the focus are therefore set
    // up by a direct call.
    NotebookPageChanged();
}

// Defined here because the unique_ptr to TRunDisplay needs the complete class, which the header
// only declares.
TMainForm::~TMainForm() = default;

void TMainForm::BuildForm()
{
    setObjectName(QStringLiteral("MainForm"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WizardFont());
    setWindowIcon(ApplicationIcon());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->setGeometry(0, 0, kClientWidth, kClientHeight - kBottomPanelHeight);
    WelcomePage = new TWelcomePage(Notebook);
    ReadMePage = new TReadMePage(Notebook);
    TypePage = new TTypePage(Notebook);
    PathsPage = new TPathsPage(Notebook);
    IconsPage = new TIconsPage(Notebook);
    UserPage = new TUserPage(Notebook);
    ReadyPage = new TReadyPage(Notebook);
    ProgressPage = new TProgressPage(Notebook);
    FailPage = new TFailPage(Notebook);
    FinishPage = new TFinishPage(Notebook);
    // The order must match the values of TWizardPage, as CurrentPage casts the notebook's index to
    // that type and SelectPage does the reverse.
    for (QWidget* page : std::initializer_list<QWidget*>{WelcomePage, ReadMePage, TypePage, PathsPage, IconsPage,
                                                         UserPage, ReadyPage, ProgressPage, FailPage, FinishPage})
        Notebook->addWidget(page);
    // Connected only after the pages are added: adding the first one already changes the current
    // index, and the handler would then use buttons that are still null.
    connect(Notebook, &QStackedWidget::currentChanged, this, [this] { NotebookPageChanged(); });

    auto* bottom = new TFramedPanel(this);
    bottom->setGeometry(0, kClientHeight - kBottomPanelHeight, kClientWidth, kBottomPanelHeight);
    bottom->Frame().SetLines(flTop);
    bottom->Frame().SetColor(clBtnShadow);
    auto* scar = new TScarPaintBox(bottom);
    scar->setGeometry(0, 0, kClientWidth, 2);
    BackwardButton = AddButton(bottom, QStringLiteral("<< Назад"), 241, "BackwardButton");
    ForwardButton = AddButton(bottom, QStringLiteral("Далее >>"), 316, "ForwardButton");
    CancelButton = AddButton(bottom, QStringLiteral("Отмена"), 404, "CancelButton");
    ForwardButton->setDefault(true);
    connect(BackwardButton, &QPushButton::clicked, this, [this] { BackwardButtonClick(); });
    connect(ForwardButton, &QPushButton::clicked, this, [this] { ForwardButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(TypePage->SetupTypeCombo, &TNorvaComboBox::CloseUp, this, [this] { SetupTypeComboCloseUp(); });
    connect(PathsPage->SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(PathsPage->SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(FailPage->UndoSetupButton, &QPushButton::clicked, this, [this] { UndoSetupButtonClick(); });

    FolderDialog = new TFolderDialog(this);
    FolderDialog->SetNewDialogStyle(false);
    FolderDialog->SetEditBox(true);
    FolderDialog->SetOkEnabled(false);

    // Linux desktops have no quick-launch bar: a box that could not act stays off.
    if (platform::QuickLaunchFolder().empty())
        TIconsPage::Unavailable(*IconsPage->CreateQuickLanchShortcutsCheckBox);
}

void TMainForm::PrepareTexts()
{
    struct MarkReady {
        bool& ready;
        ~MarkReady() { ready = true; }
    } markReady{textsReady_};
    program_ = ReadProgramInfo(ini_);
    foundBuild_.clear();
    WelcomePage->ShowProgram(program_.Name, VersionText(program_));
    TypePage->ProgImage->setPixmap(ApplicationIcon().pixmap(32, 32));
    TypePage->SetItems(SetupTypeItems(program_.Name));
    // Starts without a selection; Prepare chooses stFull if there is still no type when the Type
    // page is reached.
    TypePage->SetupTypeCombo->setCurrentIndex(-1);
    IconsPage->SetProgramName(program_.Name);
    FinishPage->SetProgramName(program_.Name);
}

std::string TMainForm::GetCommonPath() const
{
    return TypedDirectory(Text(PathsPage->CommonPathEdit->text()));
}

std::string TMainForm::GetUserPath() const
{
    return TypedDirectory(Text(PathsPage->UserPathEdit->text()));
}

TSetupType TMainForm::GetSetupType() const
{
    return SetupTypeOfItem(TypePage->SetupTypeCombo->currentIndex());
}

void TMainForm::SetSetupType(TSetupType type)
{
    const int index = ItemOfSetupType(type);
    // A type without an entry in the list, or the one already selected, changes nothing.
    if (index < 0 || index == TypePage->SetupTypeCombo->currentIndex())
        return;
    TypePage->SetupTypeCombo->setCurrentIndex(index);
    // Called directly so that the description follows a selection made by code as well as one made
    // by the user.
    SetupTypeComboCloseUp();
}

std::string TMainForm::GetProgramFolder() const
{
    return ProgramFolderName(IconsPage->CreateProgramFolderCheckBox->isChecked(),
                             Text(IconsPage->ProgramFolderNameEdit->text()));
}

std::string TMainForm::GetUserName() const
{
    return UserNameOf(Text(UserPage->UserNameEdit->text()));
}

TWizardPage TMainForm::CurrentPage() const
{
    return static_cast<TWizardPage>(Notebook->currentIndex());
}

TFlowFacts TMainForm::FlowFacts() const
{
    // Collected afresh for each step, so Back and Forward decide from the same current facts.
    // Whether the read-me file exists is looked up on disk every time, and foundSections_ comes
    // from the latest path check.
    return {platform::FileExists(readMeFile_), GetSetupType(), program_.SkipShortcuts, program_.SkipUserName,
            foundSections_};
}

void TMainForm::SelectPage(TWizardPage page)
{
    Notebook->setCurrentIndex(page);
}

void TMainForm::NotebookPageChanged()
{
    // Sets no visibility for the Cancel button: during the run that is up to CancelAllowed, and
    // ShowFailure brings the button back.
    const TButtonStates states = ButtonStates(CurrentPage());
    BackwardButton->setVisible(states.BackShown);
    BackwardButton->setEnabled(states.BackShown);
    ForwardButton->setVisible(states.ForwardShown);
    ForwardButton->setEnabled(states.ForwardShown);
    // A null caption keeps the text the button already has.
    if (states.CancelCaption)
        CancelButton->setText(QString::fromUtf8(states.CancelCaption));
    (states.CancelIsDefault ? CancelButton : ForwardButton)->setDefault(true);
    // A screen reader tells the new page by the window's description.
    setAccessibleDescription(static_cast<TPageBase*>(Notebook->currentWidget())->Heading());
    FocusFirstField();
}

void TMainForm::FocusFirstField()
{
    QWidget* page = Notebook->currentWidget();
    // The focus chain is circular and here starts at the page itself; the walk ends when it
    // returns to the page or leaves its children. If nothing fits, the focus stays where it was.
    for (QWidget* next = page->nextInFocusChain(); next != page && page->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        // Push buttons are passed over, since a focused one would take Enter away from the page's
        // default button. Check boxes are not QPushButtons and do qualify.
        const bool button = qobject_cast<QPushButton*>(next) != nullptr;
        // isVisibleTo asks whether the control would show along with its page, which also works in
        // the constructor, before the window is on screen. The TabFocus bit leaves out controls
        // that take focus by click alone.
        if (!button && next->isVisibleTo(page) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TMainForm::reject()
{
    // QDialog's own reject would end the dialog without asking the page's close rule; close()
    // leads through closeEvent.
    close();
}

void TMainForm::ForwardButtonClick()
{
    const TWizardPage page = CurrentPage();
    // Has to come before FlowFacts is read, because the path check refreshes foundSections_, one
    // of the facts that choose the next page.
    if (!ValidatePage(page))
        return;
    const TWizardPage next = NextPage(page, FlowFacts());
    if (next == page)
        return;
    // Fills the page before it is shown, so that the focus search already sees which of its
    // controls are visible and enabled.
    Prepare(next);
    SelectPage(next);
    // The run starts once the Progress page has painted: a queued call comes
    // after the paint events that the page change has posted.
    if (next == wpProgress)
        QMetaObject::invokeMethod(this, [this] { PerformRun(); }, Qt::QueuedConnection);
}

void TMainForm::BackwardButtonClick()
{
    // Going back neither validates nor prepares, so the entries on both pages stay as they are.
    SelectPage(PreviousPage(CurrentPage(), FlowFacts()));
}

bool TMainForm::ValidatePage(TWizardPage page)
{
    switch (page) {
    case wpType: return ValidateTypePage();
    case wpPaths: return ValidatePaths();
    case wpIcons:
        return ValidateIconsPage(IconsPage->CreateProgramFolderCheckBox->isChecked(), GetProgramFolder(),
                                 platform::ProgramsFolder(), questions_);
    case wpUser: return ValidateUserPage(Text(UserPage->UserNameEdit->text()), questions_);
    default: return true;
    }
}

void TMainForm::Prepare(TWizardPage page)
{
    // Runs on each forward move, also when the user has been on the page before, so a case that
    // proposes a value has to respect an earlier entry. The Finish page is missing here because
    // PerformRun prepares it.
    switch (page) {
    case wpReadMe:
        if (platform::FileExists(readMeFile_))
            ReadMePage->LoadReadMe(readMeFile_);
        break;
    case wpType:
        // Only a missing choice is replaced; a type picked earlier survives Back and Forward.
        if (GetSetupType() == stNone)
            SetSetupType(stFull);
        break;
    case wpPaths: PreparePathsPage(); break;
    case wpIcons: PrepareIconsPage(); break;
    case wpUser: PrepareUserPage(); break;
    case wpReady: PrepareReadyPage(); break;
    default: break;
    }
}

void TMainForm::SetupTypeComboCloseUp()
{
    TypePage->AboutSetupTypeLabel->SetCaption(SetupTypeDescription(GetSetupType(), program_.Name));
}

bool TMainForm::ValidateTypePage()
{
    const TSetupType type = GetSetupType();
    requiredSize_ = RequiredSize(type, archive_.CommonSize, archive_.UserSize);
    if (type != stNone)
        return true;
    ShowMessage(TBoxKind::Error, QString::fromUtf8(kNoTypeChosen).arg(Text(program_.Name)), this);
    return false;
}

void TMainForm::PreparePathsPage()
{
    const TPathProposals proposals{DefaultSectionPath(ini_, false), DefaultSectionPath(ini_, true)};
    // Without a layout the page keeps its present state.
    if (const auto layout =
            PathsPageLayout(GetSetupType(), program_.Name, proposals, archive_.CommonSize, archive_.UserSize))
        PathsPage->ApplyLayout(*layout);
}

bool TMainForm::ValidatePaths()
{
    TPathCheckInput input;
    input.Type = GetSetupType();
    input.CommonPath = GetCommonPath();
    input.UserPath = GetUserPath();
    input.Program = program_;
    input.CommonSize = archive_.CommonSize;
    input.UserSize = archive_.UserSize;
    TPathFindings findings;
    const bool accepted = ValidatePathsPage(input, questions_, findings);
    // The findings are stored even when the check refuses the paths. This does no harm to the
    // later pages: the user gets past this page only through an accepted check, which has
    // overwritten them.
    foundBuild_ = findings.FoundBuild;
    foundSections_ = findings.Sections;
    return accepted;
}

void TMainForm::PrepareIconsPage()
{
    // The default is proposed only while GetProgramFolder yields nothing, and that result depends
    // on the check box as well as on the text field.
    if (!GetProgramFolder().empty())
        return;
    SetFieldText(*IconsPage->ProgramFolderNameEdit, Text(DefaultProgramFolder(ini_)));
}

void TMainForm::PrepareUserPage()
{
    // A name already in the field is kept, so the registered owner is only a first proposal.
    if (UserPage->UserNameEdit->text().isEmpty())
        UserPage->UserNameEdit->setText(Text(RegisteredOwner()));
}

void TMainForm::PrepareReadyPage()
{
    // Reads the choices through the same getters and check boxes as MakePlan. A new choice has to
    // be added in both places, or the summary will differ from what the run receives.
    TSummaryInput input;
    input.Type = GetSetupType();
    input.CommonPath = GetCommonPath();
    input.UserPath = GetUserPath();
    input.Program = program_;
    input.FoundBuild = foundBuild_;
    input.Found = foundSections_;
    input.FolderTicked = IconsPage->CreateProgramFolderCheckBox->isChecked();
    input.ProgramFolder = GetProgramFolder();
    input.DesktopShortcuts = IconsPage->CreateDesktopShortcutsCheckBox->isChecked();
    input.QuickLaunchShortcuts = IconsPage->CreateQuickLanchShortcutsCheckBox->isChecked();
    input.UserName = GetUserName();
    ReadyPage->ShowSummary(SummaryText(input));
}

void TMainForm::PrepareFinishPage()
{
    TMultiLineCheckBox& box = *FinishPage->LaunchProgAfterCloseCheckBox;
    // The launch box is offered only if the setup type allows a launch and the program's file is
    // really there after the run. Otherwise the path stays empty or the file test fails, and the
    // box is hidden, disabled and unticked.
    const std::string program =
        Traits(GetSetupType()).OffersLaunch ? ProgramPath(program_.LaunchAfterRun, GetUserPath()) : std::string();
    const bool offered = !program.empty() && platform::FileExists(program);
    box.setEnabled(offered);
    box.setVisible(offered);
    box.setChecked(offered);
    // The tool tip also carries the path: closeEvent reads the program to launch from it, so it
    // must remain the bare path.
    box.setToolTip(offered ? Text(program) : QString());
}

TInstallPlan TMainForm::MakePlan() const
{
    // Takes a snapshot of the fields, so that the run works from fixed values and not from the
    // widgets.
    TInstallPlan plan;
    plan.Type = GetSetupType();
    plan.CommonPath = GetCommonPath();
    plan.UserPath = GetUserPath();
    plan.ProgramFolder = GetProgramFolder();
    plan.DesktopShortcuts = IconsPage->CreateDesktopShortcutsCheckBox->isChecked();
    plan.QuickLaunchShortcuts = IconsPage->CreateQuickLanchShortcutsCheckBox->isChecked();
    plan.ProgramKey = program_.Key;
    plan.ProgramName = program_.Name;
    plan.ProgramVersion = program_.Version;
    plan.UserName = GetUserName();
    plan.FoundSections = foundSections_;
    return plan;
}

void TMainForm::PerformRun()
{
    // Cleared before Execute, as the run asks for this flag through its observer.
    cancelRequested_ = false;
    runDisplay_ = std::make_unique<TRunDisplay>(*this);
    runPlan_ = MakePlan();
    run_ = std::make_unique<TInstallRun>(runPlan_, *runDisplay_, archive_, ini_);
    // Returns only when the run has ended; until then the window reacts solely through the
    // observer's pump.
    const TRunState end = run_->Execute();
    // A workplace found in the profiles file may know its user by a fuller name.
    if (run_->UserName() != runPlan_.UserName)
        SetFieldText(*UserPage->UserNameEdit, Text(run_->UserName()));
    // Every end state but Finished leads to the Fail page. run_ stays alive there, since the undo
    // button needs it.
    if (end != TRunState::Finished) {
        ShowFailure(run_->ErrorMessage());
        return;
    }
    // Done before the page is selected, so that the focus can go to the launch box if it is
    // offered.
    PrepareFinishPage();
    SelectPage(wpFinish);
    if (!run_->KeptChangedFiles().empty())
        ShowMessage(TBoxKind::Warning, Text(ChangedFilesKeptText(run_->KeptChangedFiles())), this);
}

void TMainForm::ShowFailure(const std::string& message)
{
    // The run may have hidden the button through CancelAllowed, and the page change does not show
    // it again.
    CancelButton->setVisible(true);
    SelectPage(wpFail);
    SetMemoLines(*FailPage->ErrorMemo, message);
    ShowMessage(TBoxKind::Error, Text(message), this);
}

void TMainForm::CancelButtonClick()
{
    // During the run the button only raises a flag, and the page changes when Execute returns. The
    // click arrives through the pump, so the run stands still while the question is open.
    // Answering no leaves the flag untouched.
    if (CurrentPage() == wpProgress) {
        if (AskYesNo(TBoxKind::Warning, QString::fromUtf8(kCancelQuestion), this))
            cancelRequested_ = true;
        return;
    }
    close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The title bar's close button, Escape and the Cancel button outside the run all end up here,
    // so the page's rule is applied in one place.
    switch (CloseRule(CurrentPage())) {
    case TCloseRule::AskFirst:
        if (AskYesNo(TBoxKind::Confirmation, QString::fromUtf8(kCloseQuestion).arg(Text(program_.Name)), this))
            event->accept();
        else
            event->ignore();
        return;
    case TCloseRule::Refuse: event->ignore(); return;
    case TCloseRule::CloseAndLaunch: {
        const TMultiLineCheckBox& box = *FinishPage->LaunchProgAfterCloseCheckBox;
        // Only records the path. The program is started by whoever reads LaunchRequest after the
        // form has closed.
        if (box.isEnabled() && box.isChecked())
            launchRequest_ = Text(box.toolTip());
        event->accept();
        return;
    }
    case TCloseRule::Close: event->accept(); return;
    }
}

void TMainForm::SpeedButton1Click()
{
    QLineEdit& common = *PathsPage->CommonPathEdit;
    QLineEdit& user = *PathsPage->UserPathEdit;
    FolderDialog->SetTitle(PathsPage->PromptCommonPathLabel->text());
    FolderDialog->SetPath(common.text());
    const QString oldCommon = common.text();
    // The test for empty matters twice: every text starts with an empty one, and old.back() below
    // needs at least one character.
    const bool userBelowCommon = !oldCommon.isEmpty() && user.text().startsWith(oldCommon);
    // A cancelled dialog leaves both fields as they were.
    if (!FolderDialog->Execute())
        return;
    const std::string chosen = Text(FolderDialog->Path());
    if (userBelowCommon) {
        // The dialog answers folders without a trailing separator; the user
        // path keeps the one the old common path brought into it.
        const std::string old = Text(oldCommon);
        const std::string replacement =
            old.back() == platform::kPathSeparator ? AddBackslash(chosen) : chosen;
        std::string userPath = Text(user.text());
        // With '/' as separator, old common path "/opt/app/", user path "/opt/app/user/" and the
        // answer "/srv/x", the replacement is "/srv/x/" and the user path becomes "/srv/x/user/".
        // Without the added separator it would be "/srv/xuser/".
        ReplaceAll(old, replacement, userPath);
        SetFieldText(user, Text(userPath));
    }
    // The field may lack a trailing separator, because GetCommonPath adds it when the path is
    // read.
    SetFieldText(common, Text(chosen));
}

void TMainForm::SpeedButton2Click()
{
    QLineEdit& user = *PathsPage->UserPathEdit;
    FolderDialog->SetTitle(PathsPage->PromptUserPathLabel->text());
    FolderDialog->SetPath(user.text());
    if (FolderDialog->Execute())
        SetFieldText(user, FolderDialog->Path());
}

void TMainForm::UndoSetupButtonClick()
{
    // Hidden before the work starts: the rollback pumps events, and a second click would otherwise
    // enter it again.
    FailPage->UndoSetupButton->setVisible(false);
    TUndoResult undone;
    {
        // The inner block ends the wait notice before the outcome is shown.
        const TWaitFormScope wait(kRollbackRunning);
        // run_ is set at this point, since the Fail page is reached only from PerformRun. The
        // callback names the entry being restored and pumps events so that the text gets painted.
        undone = run_->RollBack([](const std::string& what) {
            SetWaitText(TMarkup(kRestoringEntry) + TMarkup::Literal(what));
            QCoreApplication::processEvents();
        });
    }
    // A count of zero is reported as nothing to roll back, not as a completed rollback.
    const QString outcome = QString::fromUtf8(undone.Undone > 0 ? kRollbackDone : kNothingToRollBack);
    ShowMessage(TBoxKind::Error, outcome, this);
    // The closing hint goes to the label alone: it contains an underline tag, which the message
    // box would show as plain characters.
    FailPage->UndoSetupLabel->SetCaption(outcome + QString::fromUtf8(kCloseAfterRollback));
}

} // namespace norva
