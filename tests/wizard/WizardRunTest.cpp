/*
 * Runs whole installations through the real wizard window and checks both what the user is shown
 * and what is left on disk. Each case builds its own TestWizard, walks it to the Ready page,
 * starts the run and waits for the Progress page to give way to Finish or Fail. The run works
 * inside the test's own event loop, so a timer can act on the window in the middle of it. Message
 * boxes are answered and recorded by the wizard's hand, and a case takes the recorded ones before
 * the step whose boxes it wants to count.
 */
#include "tests/support/Noise.h"
#include "tests/wizard/WizardFixture.h"
#include "ui/DrawLabels.h"
#include "ui/MultiLineCheckBox.h"
#include "ui/WaitForm.h"
#include "wizard/WizardLook.h"
#include "wizard/pages/FailPage.h"
#include "wizard/pages/FinishPage.h"
#include "wizard/pages/ProgressPage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

using namespace norva;
using test::BoxHand;
using test::TestWizard;
namespace fs = std::filesystem;

namespace {

// The product with its main program, so that the Finish page can offer it.
test::PackItems ProductWithProgram(size_t bulk = 0)
{
    test::PackItems items = test::SmallProduct();
    // Lands where LaunchAfterRun of the product points: "%UserPath%Bin\ZetBuh.exe" becomes
    // sections/user/Bin/ZetBuh.exe in the test's folder.
    items.emplace_back("user\\Bin\\ZetBuh.exe", "#!/bin/sh\n");
    if (bulk > 0)
        items.emplace_back("common\\Data\\bulk.bin", test::Noise(bulk, 7));
    return items;
}

// Starts the run from the Ready page and waits until it has ended.
void RunFromReadyPage(TestWizard& wizard)
{
    // A failed check in this helper by default returns from the helper alone, so callers compare
    // the page again afterwards.
    QCOMPARE(wizard.form->CurrentPage(), wpReady);
    wizard.Forward();
    // The click only shows the Progress page; the run starts from the events that the wait below
    // processes, for at most 30 seconds.
    QCOMPARE(wizard.form->CurrentPage(), wpProgress);
    QTRY_VERIFY_WITH_TIMEOUT(wizard.form->CurrentPage() != wpProgress, 30000);
}

// Saves the window as a picture, "9-finish" becoming run-9-finish.png; a picture that can't be
// written fails the test.
void Shoot(TMainForm& form, const QString& name)
{
    const QString folder = QStringLiteral(NORVA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    QVERIFY(form.grab().save(folder + QStringLiteral("/run-") + name + QStringLiteral(".png")));
}

} // namespace

// QtTest calls the private slots one by one. Each case's machine points the environment variables
// at its own folder again, so a case may change them without restoring them.
class WizardRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyWizardLook(); }

    void aFullInstallationEndsOnTheFinishPageAndOffersTheProgram()
    {
        TestWizard wizard({}, true, ProductWithProgram());
        wizard.WalkToReady(stFull);
        RunFromReadyPage(wizard);
        QCOMPARE(wizard.form->CurrentPage(), wpFinish);
        Shoot(*wizard.form, QStringLiteral("9-finish"));
        QVERIFY(fs::exists(wizard.Common() + "Data/base.txt"));
        QVERIFY(fs::exists(wizard.User() + "Bin/_setup.log"));
        QCOMPARE(wizard.form->CancelButton->text(), QStringLiteral("Готово"));
        QVERIFY(wizard.form->CancelButton->isVisible());
        TMultiLineCheckBox& launch = *wizard.form->FinishPage->LaunchProgAfterCloseCheckBox;
        const QString program = QString::fromStdString(wizard.User() + "Bin/ZetBuh.exe");
        QVERIFY(launch.isVisible() && launch.isEnabled() && launch.isChecked());
        QCOMPARE(launch.toolTip(), program);
        QVERIFY(wizard.form->close());
        // The form hands back the path of the program to start, which is read once the window has
        // closed.
        QCOMPARE(QString::fromStdString(wizard.form->LaunchRequest()), program);
        QVERIFY(wizard.hand.Seen().empty());
    }

    void aCommonSectionOffersNothingToStart()
    {
        // The package still holds the program, so the setup type alone decides that the check box
        // stays hidden.
        TestWizard wizard({}, true, ProductWithProgram());
        wizard.WalkToReady(stCommon);
        RunFromReadyPage(wizard);
        QCOMPARE(wizard.form->CurrentPage(), wpFinish);
        QVERIFY(!wizard.form->FinishPage->LaunchProgAfterCloseCheckBox->isVisible());
        QVERIFY(wizard.form->close());
        QVERIFY(wizard.form->LaunchRequest().empty());
    }

    void aFailedRunShowsItsErrorAndCanBeRolledBackOnce()
    {
        // A map template with a key the registry refuses fails the map phase,
        // after the extraction.
        test::PackItems items = ProductWithProgram();
        items.emplace_back("common\\Profiles\\Profiles.~mp", Utf8ToCp1251("[Норва-Софт\\Базы#1]\r\n"));
        TestWizard wizard({}, true, items);
        wizard.WalkToReady(stFull);
        RunFromReadyPage(wizard);
        QCOMPARE(wizard.form->CurrentPage(), wpFail);
        Shoot(*wizard.form, QStringLiteral("8-fail"));
        const QString error = QStringLiteral("Реестр: Недопустимые символы в имени ключа 'Норва-Софт\\Базы#1'.");
        QCOMPARE(wizard.form->FailPage->ErrorMemo->toPlainText(), error);
        auto boxes = wizard.hand.Take();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, error);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(wizard.form->CancelButton->text(), QStringLiteral("Выйти"));
        QVERIFY(wizard.form->CancelButton->isVisible());
        // A failure leaves the extracted files in place; they go only when the user presses the
        // rollback button.
        QVERIFY(fs::exists(wizard.Common() + "Data/base.txt"));

        QTest::mouseClick(wizard.form->FailPage->UndoSetupButton, Qt::LeftButton);
        // The hidden button is what limits the rollback to one attempt.
        QVERIFY(!wizard.form->FailPage->UndoSetupButton->isVisible());
        QVERIFY(!CurrentWaitForm());
        boxes = wizard.hand.Take();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Откат установки закончен."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(wizard.form->FailPage->UndoSetupLabel->Caption(),
                 QStringLiteral("Откат установки закончен.\r\rНажмите кнопку «<u>Выйти</u>», чтобы закрыть программу "
                                "установки..."));
        // The extracted files are gone, and so is what the run wrote after
        // them (the profiles file, the log) with the folders it made; the
        // common folder was made by the Paths page's check.
        QVERIFY(fs::is_empty(wizard.Common()));
        QVERIFY(!fs::exists(wizard.User()));
        QVERIFY(wizard.form->close());
    }

    // A run that failed before it changed anything (here its journal cannot
    // be made) has nothing to roll back, and says so.
    void aRollbackWithNothingToUndoSaysSo()
    {
        TestWizard wizard({}, true, ProductWithProgram());
        // An ordinary file stands where the state folder should be, so nothing can be created
        // below it. The variable has to be set after the wizard is built, because the machine's
        // constructor sets it too.
        const std::string blocked = wizard.machine.Dir().Write("not-a-folder", "x");
        ::setenv("NORVA_STATE_DIR", blocked.c_str(), 1);
        wizard.WalkToReady(stFull);
        RunFromReadyPage(wizard);
        QCOMPARE(wizard.form->CurrentPage(), wpFail);
        QVERIFY(wizard.form->FailPage->ErrorMemo->toPlainText().startsWith(QStringLiteral("Не могу создать файл ")));
        // Drops the boxes of the failed run, so that the count of one below covers the rollback
        // alone.
        wizard.hand.Take();
        QTest::mouseClick(wizard.form->FailPage->UndoSetupButton, Qt::LeftButton);
        const auto boxes = wizard.hand.Take();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Откатывать было нечего: установка ничего не успела изменить."));
        QVERIFY(wizard.form->FailPage->UndoSetupLabel->Caption().startsWith(boxes[0].text + QStringLiteral("\r\r")));
        QVERIFY(wizard.form->close());
    }

    void cancellingDuringTheExtractionAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes stops the run") << true;
        QTest::newRow("no lets it go on") << false;
    }

    void cancellingDuringTheExtractionAsksFirst()
    {
        QFETCH(bool, confirm);
        // One mebibyte of extra data (1 << 20 = 1048576 bytes) makes the extraction long enough
        // for a 1 ms timer to fire during it.
        TestWizard wizard({}, true, ProductWithProgram(1 << 20));
        wizard.WalkToReady(stFull);
        // The answer is planned before the run, since the question opens inside the click and
        // holds it until answered.
        wizard.hand.Plan({confirm ? BoxHand::Yes : BoxHand::No});
        // The click lands while the run pumps the window during the extraction.
        QTimer cancel;
        cancel.setInterval(1);
        QObject::connect(&cancel, &QTimer::timeout, wizard.form.get(), [&] {
            // The timer already ticks before any data is unpacked; acting then would miss the
            // extraction this case is about.
            if (wizard.archive->BytesProcessed == 0)
                return;
            // Stopped before the click, because the question box processes events itself and
            // another tick would click Cancel again.
            cancel.stop();
            QVERIFY(!wizard.form->close());
            Shoot(*wizard.form, QStringLiteral("7-progress"));
            QCOMPARE(wizard.form->ProgressPage->ProgressLabel->text(), QStringLiteral("Извлечение файлов:"));
            QTest::mouseClick(wizard.form->CancelButton, Qt::LeftButton);
        });
        // Must start first: the next call returns only when the run has ended.
        cancel.start();
        RunFromReadyPage(wizard);
        const auto boxes = wizard.hand.Take();
        QVERIFY(!boxes.empty());
        QCOMPARE(boxes[0].text, QStringLiteral("Прервать установку?"));
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        // A confirmed interruption ends like any failed run, with its reason as the error text;
        // after "no" the same run goes on to the Finish page.
        if (confirm) {
            QCOMPARE(wizard.form->CurrentPage(), wpFail);
            QCOMPARE(wizard.form->FailPage->ErrorMemo->toPlainText(), QStringLiteral("Установка прервана пользователем"));
        } else {
            QCOMPARE(wizard.form->CurrentPage(), wpFinish);
        }
    }
};

// Supplies main() with the application object that widgets need; the .moc file is included because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(WizardRunTest)
#include "WizardRunTest.moc"
