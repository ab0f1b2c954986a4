/*
 * Runs the interactive setup from the creation of the application object to the closing of the
 * main form. Control passes in a fixed order: wait for the package, roll back interrupted runs,
 * build the form, carry out the command's option, enter the event loop. A standard exception from
 * any of these steps is shown in an error box and becomes exit code 1.
 */
#include "app/WizardProgram.h"

#include "app/DisplayGuard.h"
#include "app/PackageCommands.h"
#include "config/SetupPackage.h"
#include "install/Recovery.h"
#include "install/Rollback.h"
#include "pack/SetupDat.h"
#include "ui/EditOverwrite.h"
#include "ui/ErrorBox.h"
#include "ui/SetupApplication.h"
#include "ui/WaitForm.h"
#include "wizard/MainForm.h"
#include "wizard/MessageBoxes.h"
#include "wizard/WizardLook.h"

#include <QThread>
#include <optional>

#include <optional>

namespace norva {

namespace {

constexpr const char* kPreparing = "Подождите, идет подготовка мастера установки";
constexpr const char* kPreparingProgram = "Подождите, идет подготовка мастера установки <color=clNavy>«%s»</color>...";

// The package may still be arriving (a slow share, a copy in progress): the
// wait form stays until both of its files are there, then the archive opens.
TSetupDat& OpenPackage()
{
    const TWaitFormScope wait(kPreparing);
    // The event loop is not running yet, so pending events are handled here; without that the wait
    // form would not repaint between the 100 ms sleeps.
    while (!PackagePresent()) {
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    QThread::msleep(250);
    // The configuration is read before the archive opens, because the wait text shown during the
    // opening names the product.
    const std::string name = GetSetupIni().ReadCommon("ProgramName");
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Установка: ") + QString::fromStdString(name));
    SetWaitText(TMarkup::Format(kPreparingProgram, {name}));
    return GetSetupDat();
}

// Runs of this product that were cut off are rolled back before the first
// page, so that every check sees the directories as they were before them.
void RecoverInBoxes(const std::string& programKey)
{
    // Filled after the notice box closes and emptied by the result callback; if the recovery
    // throws in between, leaving the function still removes the wait form.
    std::optional<TWaitFormScope> wait;
    RecoverInterruptedRuns(programKey, {[&wait](const std::string& notice) {
                                            ShowMessage(TBoxKind::Information, QString::fromStdString(notice));
                                            wait.emplace(TMarkup(kRollbackRunning));
                                        },
                                        [](const std::string& what) {
                                            SetWaitText(TMarkup(kRestoringEntry) + TMarkup::Literal(what));
                                            QCoreApplication::processEvents();
                                        },
                                        [&wait](const TUndoResult&) { wait.reset(); }});
}

void CarryOut(const TCommand& command, TSetupDat& archive)
{
    switch (command.Kind) {
    case TCommandKind::Help: ShowCommandLineHelp(); break;
    case TCommandKind::Test: TestPackage(archive); break;
    case TCommandKind::Extract: UnpackPackage(archive, command.Target); break;
    default: break;
    }
}

} // namespace

int RunWizard(int& argc, char** argv, const TCommand& command, std::string& launchRequest)
{
    // The optional lets the guard cover only the construction: the guard ends with the inner
    // block, while the application object lives until the function returns.
    std::optional<TSetupApplication> made;
    {
        const TDisplayGuard display;
        made.emplace(argc, argv);
    }
    TSetupApplication& application = *made;
    ApplyWizardLook();
    SetEditOverwriteMode(true);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Установка..."));
    try {
        TSetupDat& archive = OpenPackage();
        RecoverInBoxes(GetSetupIni().ProgramKey());
        TMainForm form(GetSetupIni(), archive, ReadMeFileName());
        CarryOut(command, archive);
        form.show();
        application.exec();
        // Read while the form still exists; it is destroyed when the try block ends.
        launchRequest = form.LaunchRequest();
        return 0;
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
        return 1;
    }
}

} // namespace norva
