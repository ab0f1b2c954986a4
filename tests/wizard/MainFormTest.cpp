/*
 * Drives the wizard's main form as a user would and checks where it ends up, what it says and what
 * it draws. A test builds its own fixture, which holds a prepared machine directory, the form and
 * a hand that answers modal boxes, then goes through the pages with Forward and Back or with
 * simulated keys and clicks. What the wizard asked is read back from the hand: Take empties its
 * record, so tests call it before an action to drop earlier boxes and after it to see the new
 * ones. Answers have to be planned before the action that opens the box, because the box is closed
 * while that action is still running. Data-driven tests take their rows from the function of the
 * same name ending in _data.
 */
#include "config/SetupIniFile.h"
#include "pack/SetupDat.h"
#include "tests/wizard/WizardFixture.h"
#include "ui/ComboBox.h"
#include "ui/FolderBrowser.h"
#include "ui/FramedPanel.h"
#include "ui/DrawLabels.h"
#include "ui/MarkupText.h"
#include "ui/ProgressBar.h"
#include "ui/MultiLineCheckBox.h"
#include "wizard/MainForm.h"
#include "wizard/WizardLook.h"
#include "wizard/pages/FailPage.h"
#include "wizard/pages/FinishPage.h"
#include "wizard/pages/IconsPage.h"
#include "wizard/pages/PathsPage.h"
#include "wizard/pages/ProgressPage.h"
#include "wizard/pages/WelcomePage.h"
#include "wizard/pages/ReadMePage.h"
#include "wizard/pages/ReadyPage.h"
#include "wizard/pages/TypePage.h"
#include "wizard/pages/UserPage.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <functional>
#include <memory>

using namespace norva;
using test::BoxHand;
using test::WizardMachine;
using Wizard = test::TestWizard;

// Test data columns store their values by meta type, so the enumeration has to be declared before
// addColumn and QFETCH use it. The macro specialises a Qt template and must stand outside any
// namespace.
Q_DECLARE_METATYPE(TSetupType)

namespace {

// The memo's paragraphs come joined by a single line feed, which is why the expected summaries are
// written with \n.
QString SummaryOf(const TMainForm& form)
{
    return form.ReadyPage->SummaryMemo->toPlainText();
}

// Every page's picture goes to the gallery for a person to look at.
void Shoot(TMainForm& form, const QString& name)
{
    // The macro must expand to a string literal, since QStringLiteral accepts nothing else.
    const QString folder = QStringLiteral(NORVA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    // A failed check here marks the test as failed but returns from this helper alone; the calling
    // test goes on with its next line.
    QVERIFY(form.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. The tests share no members: each
// builds a new wizard, so one that fails halfway leaves nothing behind for the next.
class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so the forms are all built with the wizard's look already
    // applied. The pictures and the checks of wrapped lines depend on it.
    void initTestCase() { ApplyWizardLook(); }

    // A row gives a setup type, the state of the machine and the exact pages the walk must visit,
    // so a page shown needlessly fails as surely as one left out.
    void walksEachTypeToTheReadyPage_data()
    {
        QTest::addColumn<TSetupType>("type");
        QTest::addColumn<QString>("extraIni");
        QTest::addColumn<bool>("readMe");
        QTest::addColumn<QString>("installed");  // "common", "user" or nothing
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QString>("summaryStart");

        // The numbers are page indexes in the order of the walk: 0 Welcome, 1 read-me, 2 type, 3
        // paths, 4 icons, 5 user, 6 Ready.
        const QList<int> all{0, 1, 2, 3, 4, 5, 6};
        // The summary's title is underlined with as many dashes as it has characters, 16 for this
        // one, so a changed title needs its dashes changed too.
        QTest::newRow("full") << stFull << QString() << true << QString() << all
                              << QStringLiteral("Полная установка\n----------------\nОбщий раздел:\n   ");
        // Without a read-me page 1 drops out, and the two Skip keys take out pages 4 and 5, which
        // leaves 0, 2, 3, 6.
        QTest::newRow("full, no read-me, nothing to ask")
            << stFull << QStringLiteral("SkipShortcuts=1\nSkipUserName=1\n") << false << QString()
            << QList<int>{0, 2, 3, 6} << QStringLiteral("Полная установка");
        // With a user section already installed the name is not asked again: page 5 is missing
        // while the icons page 4 stays.
        QTest::newRow("full over an installed user section")
            << stFull << QString() << true << QStringLiteral("user") << QList<int>{0, 1, 2, 3, 4, 6}
            << QStringLiteral("Полная установка");
        // The common section alone has neither shortcuts nor a user name, so the walk goes from
        // the paths straight to Ready.
        QTest::newRow("common only") << stCommon << QString() << true << QString() << QList<int>{0, 1, 2, 3, 6}
                                     << QStringLiteral("Установка общего раздела\n------------------------\n");
        // Adding a user needs an installed common section, and the new user is asked for
        // everything, as in a full installation.
        QTest::newRow("one more user") << stAddUser << QString() << true << QStringLiteral("common") << all
                                       << QStringLiteral("Добавление пользователя\n");
        QTest::newRow("update common") << stUpdateCommon << QString() << true << QStringLiteral("common")
                                       << QList<int>{0, 1, 2, 3, 6}
                                       << QStringLiteral("Обновление общего раздела\n-------------------------\n"
                                                         "Общий раздел:\n  ");
        // An update of the user section still offers the shortcuts on page 4 but keeps the known
        // user, so page 5 is left out.
        QTest::newRow("update user") << stUpdateUser << QString() << true << QStringLiteral("user")
                                     << QList<int>{0, 1, 2, 3, 4, 6}
                                     << QStringLiteral("Обновление пользовательского раздела\n");
    }

    // The sections are installed after the fixture is built and before the walk begins, so the
    // wizard has to find them while it walks and not when its form is created.
    void walksEachTypeToTheReadyPage()
    {
        QFETCH(TSetupType, type);
        QFETCH(QString, extraIni);
        QFETCH(bool, readMe);
        QFETCH(QString, installed);
        QFETCH(QList<int>, pages);
        QFETCH(QString, summaryStart);
        Wizard wizard(extraIni.toStdString(), readMe);
        if (installed == QLatin1String("common"))
            WizardMachine::InstallCommon(wizard.Common(), "ZetBuh", "7.10");
        if (installed == QLatin1String("user"))
            WizardMachine::InstallUser(wizard.User() + "Bin/ZetBuh.exe", "7.10");
        // An installed older build asks before it is replaced, except by an update.
        wizard.hand.Plan({BoxHand::Yes});

        // The list is compared as a whole, so the order of the pages counts as well as which ones
        // were visited.
        QCOMPARE(wizard.WalkToReady(type), pages);
        QVERIFY2(SummaryOf(*wizard.form).startsWith(summaryStart), qPrintable(SummaryOf(*wizard.form)));
        // Questions are allowed on the way, refusals are not. Confirmation forms are recorded
        // without an icon and so pass this check.
        for (const test::SeenBox& box : wizard.hand.Seen())
            QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
    }

    // Covers the type page's starting choice and its refusal to go on when the separator between
    // the types is selected.
    void firstVisitOfTheTypePageChoosesTheFullInstallation()
    {
        Wizard wizard;
        // The first step leads from Welcome to the read-me, the second to the type page, since the
        // default fixture has a read-me.
        wizard.Forward();
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpType);
        QCOMPARE(wizard.form->GetSetupType(), stFull);
        // The description under the list has to match the preselected type without the user
        // touching the list.
        QVERIFY(wizard.form->TypePage->AboutSetupTypeLabel->Caption().startsWith(
            QStringLiteral("Сначала программа установки сформирует")));
        // The separator selects nothing, and forward is refused.
        wizard.form->TypePage->SetupTypeCombo->setCurrentIndex(3);
        // The refusal is a modal box. The hand's timer keeps firing while it is open and presses
        // OK, otherwise the test would hang here.
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpType);
        const auto boxes = wizard.hand.Take();
        // QCOMPARE needs the same type on both sides, hence the size_t around the expected count.
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Уточните, пожалуйста, вариант установки Зет."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    }

    // Checks two things at once: that the three kinds of line ending become single line breaks,
    // and that long lines wrap at the memo's width.
    void theReadMeShowsEveryLineWrappedToTheMemo()
    {
        const QString longLine = QStringLiteral("Общая часть ставится в общий каталог, например на сетевой диск: в ней "
                                                "лежат справочники и документация, общие для всех рабочих мест.");
        Wizard wizard;
        // Mixes CR LF, a lone LF and a lone CR on purpose. The form exists already, so the new
        // text is seen only because the page reads the read-me after this point.
        wizard.machine.WriteReadMe("Строка один.\r\n" + longLine.toStdString() + "\nПосле LF.\rПосле CR.\r\n");
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpReadMe);
        QPlainTextEdit* memo = wizard.form->ReadMePage->ReadMeMemo;
        // CR LF must give one break, not two. The closing CR LF leaves an empty last line, hence
        // the \n at the end of the expected text.
        QCOMPARE(memo->toPlainText(),
                 QStringLiteral("Строка один.\n") + longLine + QStringLiteral("\nПосле LF.\nПосле CR.\n"));
        // The number of lines in a paragraph depends on the memo's real width, so the window has
        // to be on the screen before the layout is measured.
        QVERIFY(QTest::qWaitForWindowExposed(wizard.form.get()));
        // The long line goes on in the lines below, not beyond the right edge.
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
        // Paragraphs count from 0, so number 1 is the long line; lineCount gives the lines it
        // takes up on the screen.
        QVERIFY(memo->document()->findBlockByNumber(1).layout()->lineCount() > 1);
        // The short paragraph staying on one line shows that the text breaks for lack of width and
        // not everywhere.
        QCOMPARE(memo->document()->findBlockByNumber(0).layout()->lineCount(), 1);
        Shoot(*wizard.form, QStringLiteral("readme-wrapped"));
    }

    // Walks to the end first and then back, so that the Paths page is tested as a page already
    // visited and filled in.
    void refusalsKeepThePageAndBackKeepsWhatWasTyped()
    {
        Wizard wizard;
        wizard.WalkToReady(stFull);
        while (wizard.form->CurrentPage() != wpPaths)
            wizard.Back();
        wizard.form->PathsPage->CommonPathEdit->clear();
        // Drops the boxes met during the walk; the count below must cover the refusal alone.
        wizard.hand.Take();
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpPaths);
        const auto boxes = wizard.hand.Take();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Укажите, пожалуйста, папку общего раздела программы «Зет»."));

        // This folder need not exist, because the test leaves the page by Back and never has it
        // accepted by Forward.
        wizard.form->PathsPage->CommonPathEdit->setText(QStringLiteral("/typed/by/hand"));
        wizard.Back();
        QCOMPARE(wizard.form->CurrentPage(), wpType);
        wizard.Forward();
        // Coming to the page again from the type page must not put a default path over the typed
        // one.
        QCOMPARE(wizard.form->PathsPage->CommonPathEdit->text(), QStringLiteral("/typed/by/hand"));
    }

    // Sets the two pages to values that differ from their defaults and then reads them back from
    // the end of the summary.
    void theIconsAndUserPagesFeedTheSummary()
    {
        Wizard wizard;
        QList<int> pages{wizard.form->CurrentPage()};
        // The limit on steps ends the loop if a page refuses to go on; the checks after it then
        // fail instead of the test running forever.
        for (int step = 0; step < 8 && wizard.form->CurrentPage() != wpIcons; ++step) {
            if (wizard.form->CurrentPage() == wpPaths) {
                // The fixture's own folders replace whatever the page offers, so that the test
                // stays within its machine directory.
                wizard.form->PathsPage->CommonPathEdit->setText(QString::fromStdString(wizard.Common()));
                wizard.form->PathsPage->UserPathEdit->setText(QString::fromStdString(wizard.User()));
            }
            wizard.Forward();
        }
        QCOMPARE(wizard.form->IconsPage->ProgramFolderNameEdit->text(), QStringLiteral("Зет Меню"));
        QVERIFY(!wizard.form->IconsPage->CreateQuickLanchShortcutsCheckBox->isEnabled());
        wizard.form->IconsPage->CreateProgramFolderCheckBox->setChecked(false);
        // Tests isHidden and not the lack of isVisible, which would also be true if merely a
        // parent of the panel were hidden.
        QVERIFY(wizard.form->IconsPage->ProgramFolderNamePanel->isHidden());
        wizard.form->IconsPage->CreateDesktopShortcutsCheckBox->setChecked(true);
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpUser);
        // A name of nothing but spaces counts as empty, so Forward must leave the wizard on the
        // User page.
        wizard.form->UserPage->UserNameEdit->setText(QStringLiteral("   "));
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpUser);
        // The spaces around the name are to be cut off: the summary below ends in the bare name.
        wizard.form->UserPage->UserNameEdit->setText(QStringLiteral("  Иван Петров "));
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpReady);
        // With no program folder wanted, its heading stays in the summary and the line below it
        // holds the three-space indent alone. Quick launch reads "Нет" because its check box is
        // disabled here.
        QVERIFY2(SummaryOf(*wizard.form)
                     .endsWith(QStringLiteral("Ярлыки в меню \"Программы\":\n   Нет\nПапка в меню \"Программы\":\n   \n"
                                              "Ярлыки на рабочем столе:\n   Да\nЯрлыки в быстром запуске:\n   Нет\n"
                                              "Имя нового пользователя:\n   Иван Петров")),
                 qPrintable(SummaryOf(*wizard.form)));
    }

    // A folder typed with tags in its name is named as it was typed: in the
    // confirmation of a folder with files and in the refusal of one that
    // cannot be made.
    void typedFoldersAreShownAsTyped_data()
    {
        QTest::addColumn<bool>("filled");  // the folder holds a file; else a file stands in its way
        // The first row leads to the confirmation form, the second to an error box; these show
        // their text in different ways, so both need the check.
        QTest::newRow("a folder with files") << true;
        QTest::newRow("a folder that cannot be made") << false;
    }

    void typedFoldersAreShownAsTyped()
    {
        QFETCH(bool, filled);
        Wizard wizard;
        const std::string base = wizard.machine.Path(filled ? "typed" : "blocked");
        // The slash inside the closing tag also separates folders, so this makes two levels under
        // the base, "<b>x<" and "b>".
        const std::string folder = base + "/<b>x</b>/";
        // The comma operator makes the folders first and then passes on the file's path, since the
        // file cannot be written before its folder exists.
        if (filled)
            test::WriteWhole((std::filesystem::create_directories(folder), folder + "data.txt"), "x");
        else
            test::WriteWhole(base, "a file where a folder should be");
        while (wizard.form->CurrentPage() != wpPaths)
            wizard.Forward();
        wizard.form->PathsPage->CommonPathEdit->setText(QString::fromStdString(folder));
        wizard.form->PathsPage->UserPathEdit->setText(QString::fromStdString(wizard.User()));
        wizard.hand.Take();
        // Declines the confirmation, which keeps the wizard on the page. The error box has an OK
        // button and uses up no planned answer.
        wizard.hand.Plan({BoxHand::No});
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpPaths);
        const auto boxes = wizard.hand.Take();
        // Guards the call of front below, which is undefined on an empty list.
        QVERIFY(!boxes.empty());
        const test::SeenBox& first = boxes.front();
        if (filled) {
            QVERIFY(first.confirmation);
            // The folder must be one piece of the statement, tags included. Had its tags been read
            // as markup, the name would be split or shortened and the count would be 0.
            QVERIFY(std::count(first.statement.Pieces().begin(), first.statement.Pieces().end(),
                               TMarkup::TPiece{folder, true}) == 1);
            QVERIFY2(MarkupPlainText(first.statement).startsWith(QStringLiteral("Указанный для установки каталог («") +
                                                                 QString::fromStdString(folder) + QStringLiteral("»)")),
                     qPrintable(MarkupPlainText(first.statement)));
        } else {
            QCOMPARE(first.text, QStringLiteral("Ошибка создания каталога «%1».").arg(QString::fromStdString(folder)));
            // The text would compare equal even if the box read it as rich text, so the format is
            // checked too: left to guess, Qt would take the tags for formatting.
            QCOMPARE(first.format, Qt::PlainText);
        }
    }

    // Enter from a field, a closed combo box or a check box presses the
    // page's default button; Escape does what the close box does on the page.
    void theKeyboardFollowsThePage()
    {
        // One wizard serves the whole table and the checks after it, so the state built up here is
        // carried on to the end of the test.
        Wizard wizard;
        TMainForm& form = *wizard.form;
        // The steps form a chain: each starts on the page where the one before it ended, so a row
        // cannot be moved or removed alone. Both Return and the keypad's Enter occur among the
        // keys.
        const struct Step {
            const char* what;
            std::function<QWidget*()> target;  // where the key goes
            Qt::Key key;
            TWizardPage page;                  // where the wizard is afterwards
            std::function<QWidget*()> focused;  // the control that has the focus then
            bool asked;                         // the close question was asked (and answered "Нет")
        } steps[] = {
            {"Enter on the Welcome page", [&] { return &form; }, Qt::Key_Return, wpReadMe,
             [&] { return form.ReadMePage->ReadMeMemo; }, false},
            {"Enter in the read-me", [&] { return form.ReadMePage->ReadMeMemo; }, Qt::Key_Enter, wpType,
             [&] { return form.TypePage->SetupTypeCombo; }, false},
            {"Escape asks first", [&] { return form.TypePage->SetupTypeCombo; }, Qt::Key_Escape, wpType,
             [&] { return form.TypePage->SetupTypeCombo; }, true},
            {"Enter in the closed combo box", [&] { return form.TypePage->SetupTypeCombo; }, Qt::Key_Return,
             wpPaths, [&] { return form.PathsPage->CommonPathEdit; }, false},
            {"Enter in a path field", [&] { return form.PathsPage->UserPathEdit; }, Qt::Key_Return, wpIcons,
             [&] { return form.IconsPage->CreateProgramFolderCheckBox; }, false},
            {"Enter on a check box leaves it as it was", [&] { return form.IconsPage->CreateDesktopShortcutsCheckBox; },
             Qt::Key_Return, wpUser, [&] { return form.UserPage->UserNameEdit; }, false},
            {"Enter in the name field", [&] { return form.UserPage->UserNameEdit; }, Qt::Key_Return, wpReady,
             [&] { return form.ReadyPage->SummaryMemo; }, false},
            {"Escape on the Ready page asks first", [&] { return form.ReadyPage->SummaryMemo; }, Qt::Key_Escape,
             wpReady, [&] { return form.ReadyPage->SummaryMemo; }, true},
        };
        for (const Step& step : steps) {
            // Leaving the Paths page needs usable folders. They are filled in just before the key
            // is sent, because the steps themselves press a single key each.
            if (form.CurrentPage() == wpPaths) {
                form.PathsPage->CommonPathEdit->setText(QString::fromStdString(wizard.Common()));
                form.PathsPage->UserPathEdit->setText(QString::fromStdString(wizard.User()));
            }
            // With "Нет" planned, the question is closed and the wizard stays open for the next
            // step.
            if (step.key == Qt::Key_Escape)
                wizard.hand.Plan({BoxHand::No});
            wizard.hand.Take();
            QTest::keyClick(step.target(), step.key);
            QVERIFY2(form.CurrentPage() == step.page, step.what);
            // Asks the form for its focus widget instead of the application, which has none while
            // the window is inactive.
            QVERIFY2(form.focusWidget() == step.focused(), step.what);
            QVERIFY2(form.isVisible(), step.what);
            const auto boxes = wizard.hand.Take();
            // Counts exactly, so an unexpected question after Enter fails just as a missing one
            // after Escape does.
            QVERIFY2(boxes.size() == (step.asked ? 1u : 0u), step.what);
            if (step.asked)
                QCOMPARE(boxes[0].text, QStringLiteral("Прервать установку «Зет»?"));
        }
        // Enter was pressed on the desktop check box during the steps; both boxes still having
        // their first state shows that it moved on without toggling.
        QVERIFY(form.IconsPage->CreateProgramFolderCheckBox->isChecked());
        QVERIFY(!form.IconsPage->CreateDesktopShortcutsCheckBox->isChecked());

        // During the run neither key does anything; on the final pages both close.
        form.Notebook->setCurrentIndex(wpProgress);
        // The page was set directly, with no installation running, so this tests the handling of
        // the keys alone.
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(form.isVisible());
        QVERIFY(wizard.hand.Take().empty());
        // The form is shown again at the start of each pass, because the key before it has closed
        // the window.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            form.show();
            form.Notebook->setCurrentIndex(wpFail);
            // Enter closes the Fail page through its default button, so that button has to be the
            // Cancel button here.
            QCOMPARE(form.CancelButton->isDefault(), true);
            QTest::keyClick(&form, key);
            QVERIFY(!form.isVisible());
            QVERIFY(wizard.hand.Take().empty());
        }
        // Escape on the Finish page closes as "Готово" does, keeping the launch asked for.
        form.show();
        form.Notebook->setCurrentIndex(wpFinish);
        TMultiLineCheckBox& launch = *form.FinishPage->LaunchProgAfterCloseCheckBox;
        // No installation has run, so the test itself enables and ticks the box, and puts the
        // program's path in the tool tip.
        launch.setEnabled(true);
        launch.setChecked(true);
        launch.setToolTip(QStringLiteral("/opt/Zet/Bin/ZetBuh"));
        QTest::keyClick(&launch, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        // The path comes back from the box's tool tip, and it has to be readable after the form
        // has closed.
        QCOMPARE(form.LaunchRequest(), std::string("/opt/Zet/Bin/ZetBuh"));
    }

    // In the open list Enter chooses the highlighted item and stays on the page.
    void enterInTheOpenListChoosesTheItem()
    {
        Wizard wizard;
        wizard.Forward();
        wizard.Forward();
        TNorvaComboBox* combo = wizard.form->TypePage->SetupTypeCombo;
        combo->showPopup();
        // The popup may take a few turns of the event loop to appear, so the check is repeated
        // until it does or time runs out.
        QTRY_VERIFY(combo->view()->isVisible());
        // The highlight starts on the full installation, and one step down is the common section.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_COMPARE(wizard.form->GetSetupType(), stCommon);
        // If Enter also reached the form, the wizard would now be on the Paths page.
        QCOMPARE(wizard.form->CurrentPage(), wpType);
        QTRY_VERIFY(wizard.form->TypePage->AboutSetupTypeLabel->Caption().startsWith(
            QStringLiteral("Программа установки скопирует")));
    }

    // A focused button takes Enter itself: "Обзор..." opens the folder dialog
    // instead of going forward.
    void enterOnAFocusedButtonPressesIt()
    {
        Wizard wizard;
        while (wizard.form->CurrentPage() != wpPaths)
            wizard.Forward();
        bool opened = false;
        // The fixture's hand knows message boxes and the confirmation form but not the folder
        // dialog, so this test brings its own timer.
        QTimer hand;
        hand.setInterval(5);
        connect(&hand, &QTimer::timeout, this, [&] {
            if (auto* browser = qobject_cast<TFolderBrowser*>(QApplication::activeModalWidget())) {
                opened = true;
                // Dismisses the dialog without a choice, which lets the key press below return.
                browser->reject();
            }
        });
        hand.start();
        wizard.form->PathsPage->SpeedButton1->setFocus();
        QTest::keyClick(wizard.form->PathsPage->SpeedButton1, Qt::Key_Return);
        // Together with the page check this tells the two outcomes apart: had Enter gone forward,
        // the dialog would not have opened.
        QVERIFY(opened);
        QCOMPARE(wizard.form->CurrentPage(), wpPaths);
    }

    // Pictures of the Paths page with the focus on a field, on "Обзор..." and
    // on "Далее >>": the default button's dark frame follows Enter's target,
    // the dotted focus rectangle the focus.
    void focusFramesOnThePathsPage()
    {
        Wizard wizard;
        while (wizard.form->CurrentPage() != wpPaths)
            wizard.Forward();
        // A widget has the keyboard focus only in the active window, so the hasFocus check in the
        // loop depends on this wait.
        wizard.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wizard.form.get()));
        const std::pair<QWidget*, QString> focuses[] = {
            {wizard.form->PathsPage->CommonPathEdit, QStringLiteral("focus-field")},
            {wizard.form->PathsPage->SpeedButton1, QStringLiteral("focus-browse")},
            {wizard.form->ForwardButton, QStringLiteral("focus-forward")},
        };
        QList<QImage> pictures;
        for (const auto& [widget, name] : focuses) {
            widget->setFocus(Qt::TabFocusReason);
            QVERIFY(widget->hasFocus());
            // Enter presses the focused button, else "Далее >>".
            const bool button = qobject_cast<QPushButton*>(widget) != nullptr;
            // For the field the two expectations are false and true, for the browse button true
            // and false, for the forward button false and true: just one of the two is the default
            // each time.
            QCOMPARE(wizard.form->PathsPage->SpeedButton1->isDefault(), widget == wizard.form->PathsPage->SpeedButton1);
            QCOMPARE(wizard.form->ForwardButton->isDefault(), !button || widget == wizard.form->ForwardButton);
            Shoot(*wizard.form, name);
            pictures << wizard.form->grab().toImage();
        }
        // The page and its contents are the same in the three pictures, so they can differ only by
        // what the focus changes. Compared in pairs, no two may be alike.
        QVERIFY(pictures[0] != pictures[1] && pictures[1] != pictures[2] && pictures[0] != pictures[2]);
    }

    // What a screen reader learns of the wizard's own controls: the window
    // is a dialog that tells each page, fields are named by their labels, the
    // two browse buttons say which directory each chooses, the Fail page's
    // memo and rollback button say what they hold and do.
    void theWizardsControlsAreNamedForAScreenReader()
    {
        Wizard wizard;
        TMainForm& form = *wizard.form;
        // Qt keeps and owns these interfaces, so the tests use the pointer without deleting it.
        auto iface = [](QObject* object) { return QAccessible::queryAccessibleInterface(object); };
        QCOMPARE(iface(&form)->role(), QAccessible::Dialog);
        QCOMPARE(iface(&form)->text(QAccessible::Name), form.windowTitle());
        // The window's description changes with the page; it is read here on Welcome and again
        // below on the Paths page.
        QCOMPARE(iface(&form)->text(QAccessible::Description), QStringLiteral("Вас приветствует программа установки"));
        while (form.CurrentPage() != wpPaths)
            wizard.Forward();
        // The page's heading and the line under it arrive as one description, separated by a line
        // feed.
        QCOMPARE(iface(&form)->text(QAccessible::Description),
                 QStringLiteral("Пути установки\n...укажите, в каких каталогах должны быть установлены основные "
                                "компоненты..."));
        const QString common = QStringLiteral("Общий раздел «Зет» следует установить в каталог:");
        const QString user = QStringLiteral("Пользовательский раздел следует установить в каталог:");
        // Several of these controls lie on pages the walk has not reached, so their names must be
        // there before the page is first shown. An empty description is an expectation too: a
        // control with nothing to add must report none.
        const struct {
            QObject* object;
            QString name;
            QString description;
        } controls[] = {
            {form.PathsPage->CommonPathEdit, common, {}},
            {form.PathsPage->UserPathEdit, user, {}},
            {form.PathsPage->SpeedButton1, QStringLiteral("Обзор..."), common},
            {form.PathsPage->SpeedButton2, QStringLiteral("Обзор..."), user},
            {form.TypePage->SetupTypeCombo, QStringLiteral("Произвести полную установку «Зет»"), {}},
            {form.IconsPage->ProgramFolderNameEdit, QStringLiteral("Как назвать папку в меню «Программы»?"), {}},
            {form.UserPage->UserNameEdit, QStringLiteral("Ваши фамилия и имя:"), {}},
            {form.ReadMePage->ReadMeMemo, QStringLiteral("Информация к установке"), {}},
            {form.ReadyPage->SummaryMemo, QStringLiteral("Параметры установки:"), {}},
            {form.ProgressPage->OverallProgress, QStringLiteral("Извлечение файлов:"), {}},
            {form.FailPage->ErrorMemo, QStringLiteral("В процессе установки произошла ошибка:"), {}},
            {form.FailPage->UndoSetupButton, QStringLiteral("Выполнить откат установки"),
             QStringLiteral("По нажатию кнопки: Выполнить откат установки программа сделает следующее: \n- удалит "
                            "все новые файлы и каталоги, которые неудачная установка поместила на Ваш компьютер,\n- "
                            "восстановит старые копии перезаписанных ею файлов.")},
        };
        // The two browse buttons have the same name, so only the comparison of descriptions would
        // notice them being swapped.
        for (const auto& control : controls) {
            QCOMPARE(iface(control.object)->text(QAccessible::Name), control.name);
            QCOMPARE(iface(control.object)->text(QAccessible::Description), control.description);
        }
    }

    // A program name from the package with tags and an ampersand is shown as
    // it is written wherever the wizard names the program.
    void theProgramsNameIsShownAsItIsWritten()
    {
        // Contains what could be misread in different places: a bold tag, a colour tag and an
        // ampersand.
        const QString name = QStringLiteral("<b>Зет</b> & <color=clRed>Ко</color>");
        Wizard wizard;
        std::string ini = test::kWizardProductIni;
        // The search includes the line's end, so a longer name starting the same way is not cut.
        // If the line were missing, find would give npos and replace would throw, failing the
        // test.
        ini.replace(ini.find("ProgramName=Зет\n"), std::string("ProgramName=Зет\n").size(),
                    "ProgramName=" + name.toStdString() + "\n");
        wizard.machine.WriteIni(ini);
        // The form was built with a reference to the settings object, so it has to be destroyed
        // before that object is replaced.
        wizard.form.reset();
        wizard.ini = std::make_unique<TSetupIniFile>(wizard.machine.Path("package/_setup.ini"));
        // The new form reads the changed package but uses the fixture's archive and hand as
        // before.
        wizard.form = std::make_unique<TMainForm>(*wizard.ini, *wizard.archive, wizard.machine.ReadMeFile());
        wizard.form->show();
        TMainForm& form = *wizard.form;
        // Collects the name from three pages without visiting them: the texts are set when the
        // form is built.
        const QString spoken[] = {
            form.WelcomePage->ProgramTitleLabel->SpokenText(),
            form.WelcomePage->WelcomeLabel->SpokenText(),
            form.TypePage->SetupTypeCombo->ItemPlainText(0),
            form.FinishPage->SuccessFinishedLabel->SpokenText(),
        };
        QCOMPARE(spoken[0], QStringLiteral("«%1» версии 7.20").arg(name));
        QCOMPARE(spoken[1], QStringLiteral("Программа установит на Ваш компьютер «%1» версии 7.20").arg(name));
        QCOMPARE(spoken[2], QStringLiteral("Произвести полную установку «%1»").arg(name));
        QCOMPARE(spoken[3], QStringLiteral("Установка на Вашем компьютере программы «%1» успешно проведена.").arg(name));
        // A check box shows an ampersand of the name instead of taking it for a mnemonic.
        QCOMPARE(form.IconsPage->CreateDesktopShortcutsCheckBox->text(),
                 QStringLiteral("Создать ярлычок для запуска «<b>Зет</b> && <color=clRed>Ко</color>» на рабочем столе"));
        // The doubled ampersand belongs to the drawn text alone; a screen reader must get the name
        // with a single one.
        QCOMPARE(QAccessible::queryAccessibleInterface(form.IconsPage->CreateDesktopShortcutsCheckBox)
                     ->text(QAccessible::Name),
                 QStringLiteral("Создать ярлычок для запуска «%1» на рабочем столе").arg(name));
        while (form.CurrentPage() != wpPaths)
            wizard.Forward();
        // This label must be set to plain text, as Qt would otherwise guess from the tags that the
        // text is rich.
        QCOMPARE(form.PathsPage->PromptCommonPathLabel->textFormat(), Qt::PlainText);
        QCOMPARE(form.PathsPage->PromptCommonPathLabel->text(),
                 QStringLiteral("Общий раздел «%1» следует установить в каталог:").arg(name));
    }

    // Covers the three answers to closing the window: a question before the installation, a silent
    // refusal while it runs, and closing at once after it failed.
    void closingFollowsThePage()
    {
        Wizard wizard;
        wizard.hand.Plan({BoxHand::No});
        // close returns false when the form turns the event down, here because the question was
        // answered with "Нет".
        QVERIFY(!wizard.form->close());
        QVERIFY(wizard.form->isVisible());
        const auto asked = wizard.hand.Take();
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0].text, QStringLiteral("Прервать установку «Зет»?"));
        QCOMPARE(asked[0].icon, QMessageBox::Question);

        wizard.form->Notebook->setCurrentIndex(wpProgress);
        QVERIFY(!wizard.form->close());
        // During the run the wizard must not even ask, so an empty record matters as much as the
        // refusal itself.
        QVERIFY(wizard.hand.Take().empty());
        QVERIFY(!wizard.form->ForwardButton->isVisible());
        QVERIFY(!wizard.form->BackwardButton->isVisible());

        wizard.form->Notebook->setCurrentIndex(wpFail);
        // The Cancel button takes a new caption on this page, since there is nothing left to
        // cancel.
        QCOMPARE(wizard.form->CancelButton->text(), QStringLiteral("Выйти"));
        QVERIFY(wizard.form->close());
        QVERIFY(wizard.hand.Take().empty());
    }

    void browsingForTheCommonSectionMovesAUserPathBelowIt_data()
    {
        QTest::addColumn<QString>("oldCommon");
        QTest::addColumn<QString>("oldUser");
        QTest::addColumn<QString>("newUser");  // with @ for the chosen folder
        // The part equal to the old common path is exchanged for the chosen folder:
        // "/opt/Base/Users/NewUser/" becomes the folder followed by "/Users/NewUser/".
        QTest::newRow("below the old common path") << QStringLiteral("/opt/Base/")
                                                   << QStringLiteral("/opt/Base/Users/NewUser/")
                                                   << QStringLiteral("@/Users/NewUser/");
        // A user path outside the old common folder is the user's own choice and stays as it is.
        QTest::newRow("elsewhere") << QStringLiteral("/opt/Base/") << QStringLiteral("/home/ivan/zet/")
                                   << QStringLiteral("/home/ivan/zet/");
        // An empty path is formally the beginning of any other, so without its own rule this case
        // would move a user path that lies below nothing.
        QTest::newRow("no common path yet") << QString() << QStringLiteral("/opt/Base/Users/NewUser/")
                                            << QStringLiteral("/opt/Base/Users/NewUser/");
    }

    void browsingForTheCommonSectionMovesAUserPathBelowIt()
    {
        QFETCH(QString, oldCommon);
        QFETCH(QString, oldUser);
        QFETCH(QString, newUser);
        Wizard wizard;
        const QString chosen = QString::fromStdString(wizard.machine.Path("other"));
        // The folder is made beforehand, so that the dialog is given one that exists.
        QDir().mkpath(chosen);
        wizard.form->PathsPage->CommonPathEdit->setText(oldCommon);
        wizard.form->PathsPage->UserPathEdit->setText(oldUser);
        bool answered = false;
        QTimer hand;
        hand.setInterval(5);
        connect(&hand, &QTimer::timeout, this, [&] {
            auto* browser = qobject_cast<TFolderBrowser*>(QApplication::activeModalWidget());
            if (!browser)
                return;
            // Typing and clicking below may run the event loop, and a timer still going could
            // enter this function a second time.
            hand.stop();
            answered = true;
            // Selecting the old text makes the typed path replace it instead of being added to it.
            browser->EditBox()->selectAll();
            QTest::keyClicks(browser->EditBox(), chosen);
            QTest::mouseClick(browser->OkButton(), Qt::LeftButton);
        });
        hand.start();
        // Returns after the dialog has closed, so both fields hold their final values when they
        // are compared.
        QTest::mouseClick(wizard.form->PathsPage->SpeedButton1, Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(wizard.form->PathsPage->CommonPathEdit->text(), chosen);
        // With the chosen folder put in for @, the first row expects that folder followed by
        // "/Users/NewUser/"; the other rows have no @ and are compared as they stand.
        QCOMPARE(wizard.form->PathsPage->UserPathEdit->text(), QString(newUser).replace(QLatin1Char('@'), chosen));
    }

    void screenshotsOfEveryPage_data()
    {
        QTest::addColumn<TSetupType>("type");
        QTest::addColumn<QString>("name");
        // The second value begins the picture's file name and must differ from row to row, or one
        // type's pictures would overwrite another's.
        QTest::newRow("full") << stFull << QStringLiteral("full");
        QTest::newRow("common") << stCommon << QStringLiteral("common");
        QTest::newRow("add user") << stAddUser << QStringLiteral("adduser");
        QTest::newRow("update common") << stUpdateCommon << QStringLiteral("updatecommon");
        QTest::newRow("update user") << stUpdateUser << QStringLiteral("updateuser");
    }

    void screenshotsOfEveryPage()
    {
        QFETCH(TSetupType, type);
        QFETCH(QString, name);
        Wizard wizard;
        // The common section is there for each type, since adding a user and updating need it. For
        // a full installation it means an older build to replace, which the planned "Yes" allows.
        WizardMachine::InstallCommon(wizard.Common(), "ZetBuh", "7.10");
        if (type == stUpdateUser)
            WizardMachine::InstallUser(wizard.User() + "Bin/ZetBuh.exe", "7.10");
        wizard.hand.Plan({BoxHand::Yes});
        QList<int> pages{wizard.form->CurrentPage()};
        // Stops at Ready or after ten steps; a page that refuses to go on is then reported by the
        // check below.
        for (int step = 0; step < 10 && wizard.form->CurrentPage() != wpReady; ++step) {
            // Names follow the pattern of type and page index, as in "full-0" for Welcome. The
            // type page is taken before the type is set, so its picture shows the initial choice.
            Shoot(*wizard.form, QStringLiteral("%1-%2").arg(name).arg(wizard.form->CurrentPage()));
            if (wizard.form->CurrentPage() == wpType)
                wizard.form->SetSetupType(type);
            if (wizard.form->CurrentPage() == wpPaths) {
                // Only the fields this type shows are filled in; a hidden one keeps its value.
                if (wizard.form->PathsPage->CommonPathEdit->isVisible())
                    wizard.form->PathsPage->CommonPathEdit->setText(QString::fromStdString(wizard.Common()));
                if (wizard.form->PathsPage->UserPathEdit->isVisible())
                    wizard.form->PathsPage->UserPathEdit->setText(QString::fromStdString(wizard.User()));
                // The Paths page is pictured twice, as it opens and with the test's folders, for
                // example "full-3" and "full-3-filled".
                Shoot(*wizard.form, QStringLiteral("%1-%2-filled").arg(name).arg(wizard.form->CurrentPage()));
            }
            wizard.Forward();
        }
        QCOMPARE(wizard.form->CurrentPage(), wpReady);
        // The loop ends on arriving at Ready without taking its picture, so that is done here
        // under its index, 6.
        Shoot(*wizard.form, QStringLiteral("%1-6").arg(name));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
