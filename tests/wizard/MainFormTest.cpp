#include "config/SetupIniFile.h"
#include "pack/SetupDat.h"
#include "tests/wizard/WizardFixture.h"
#include "ui/ComboBox.h"
#include "ui/FramedPanel.h"
#include "ui/DrawLabels.h"
#include "ui/MultiLineCheckBox.h"
#include "wizard/MainForm.h"
#include "wizard/WizardLook.h"
#include "wizard/pages/FailPage.h"
#include "wizard/pages/FinishPage.h"
#include "wizard/pages/IconsPage.h"
#include "wizard/pages/PathsPage.h"
#include "wizard/pages/ReadyPage.h"
#include "wizard/pages/TypePage.h"
#include "wizard/pages/UserPage.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>

using namespace norva;
using test::BoxHand;
using test::WizardMachine;

Q_DECLARE_METATYPE(TSetupType)

namespace {

constexpr const char* kIni = test::kWizardProductIni;

// The wizard over a package of the test's own, with its machine.
struct Wizard {
    explicit Wizard(const std::string& extraIni = {}, bool readMe = true)
    {
        machine.WriteIni(std::string(kIni) + extraIni);
        if (readMe)
            machine.WriteReadMe("Прочтите меня.\r\nВторая строка.\r\n");
        machine.WritePack({{"common\\", ""}, {"common\\Data\\base.txt", "данные"}, {"user\\Bin\\run.txt", "x"}});
        ini = std::make_unique<TSetupIniFile>(machine.Path("package/_setup.ini"));
        archive = std::make_unique<TSetupDat>(machine.Path("package/_setup.dat"));
        form = std::make_unique<TMainForm>(*ini, *archive, machine.ReadMeFile());
        form->show();
    }

    std::string Common() const { return machine.Path("sections/common/"); }
    std::string User() const { return machine.Path("sections/user/"); }

    void Forward() { QTest::mouseClick(form->ForwardButton, Qt::LeftButton); }
    void Back() { QTest::mouseClick(form->BackwardButton, Qt::LeftButton); }

    // Goes forward to the Ready page, choosing the type and the directories
    // on the way; answers the pages visited.
    QList<int> WalkToReady(TSetupType type)
    {
        QList<int> pages{form->CurrentPage()};
        for (int step = 0; step < 10 && form->CurrentPage() != wpReady; ++step) {
            if (form->CurrentPage() == wpType)
                form->SetSetupType(type);
            if (form->CurrentPage() == wpPaths) {
                form->PathsPage->CommonPathEdit->setText(QString::fromStdString(Common()));
                form->PathsPage->UserPathEdit->setText(QString::fromStdString(User()));
            }
            const TWizardPage before = form->CurrentPage();
            Forward();
            if (form->CurrentPage() == before)
                break;
            pages << form->CurrentPage();
        }
        return pages;
    }

    WizardMachine machine;
    BoxHand hand;
    std::unique_ptr<TSetupIniFile> ini;
    std::unique_ptr<TSetupDat> archive;
    std::unique_ptr<TMainForm> form;
};

QString SummaryOf(const TMainForm& form)
{
    return form.ReadyPage->SummaryMemo->toPlainText();
}

// Every page's picture goes to the gallery for a person to look at.
void Shoot(TMainForm& form, const QString& name)
{
    const QString folder = QStringLiteral(NORVA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    QVERIFY(form.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyWizardLook(); }

    void walksEachTypeToTheReadyPage_data()
    {
        QTest::addColumn<TSetupType>("type");
        QTest::addColumn<QString>("extraIni");
        QTest::addColumn<bool>("readMe");
        QTest::addColumn<QString>("installed");  // "common", "user" or nothing
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QString>("summaryStart");

        const QList<int> all{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("full") << stFull << QString() << true << QString() << all
                              << QStringLiteral("Полная установка\n----------------\nОбщий раздел:\n   ");
        QTest::newRow("full, no read-me, nothing to ask")
            << stFull << QStringLiteral("SkipShortcuts=1\nSkipUserName=1\n") << false << QString()
            << QList<int>{0, 2, 3, 6} << QStringLiteral("Полная установка");
        QTest::newRow("full over an installed user section")
            << stFull << QString() << true << QStringLiteral("user") << QList<int>{0, 1, 2, 3, 4, 6}
            << QStringLiteral("Полная установка");
        QTest::newRow("common only") << stCommon << QString() << true << QString() << QList<int>{0, 1, 2, 3, 6}
                                     << QStringLiteral("Установка общего раздела\n------------------------\n");
        QTest::newRow("one more user") << stAddUser << QString() << true << QStringLiteral("common") << all
                                       << QStringLiteral("Добавление пользователя\n");
        QTest::newRow("update common") << stUpdateCommon << QString() << true << QStringLiteral("common")
                                       << QList<int>{0, 1, 2, 3, 6}
                                       << QStringLiteral("Обновление общего раздела\n-------------------------\n"
                                                         "Общий раздел:\n  ");
        QTest::newRow("update user") << stUpdateUser << QString() << true << QStringLiteral("user")
                                     << QList<int>{0, 1, 2, 3, 4, 6}
                                     << QStringLiteral("Обновление пользовательского раздела\n");
    }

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

        QCOMPARE(wizard.WalkToReady(type), pages);
        QVERIFY2(SummaryOf(*wizard.form).startsWith(summaryStart), qPrintable(SummaryOf(*wizard.form)));
        for (const test::SeenBox& box : wizard.hand.Seen())
            QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
    }

    void firstVisitOfTheTypePageChoosesTheFullInstallation()
    {
        Wizard wizard;
        wizard.Forward();
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpType);
        QCOMPARE(wizard.form->GetSetupType(), stFull);
        QVERIFY(wizard.form->TypePage->AboutSetupTypeLabel->Caption().startsWith(
            QStringLiteral("Сначала программа установки сформирует")));
        // The separator selects nothing, and forward is refused.
        wizard.form->TypePage->SetupTypeCombo->setCurrentIndex(3);
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpType);
        const auto boxes = wizard.hand.Take();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Уточните, пожалуйста, вариант установки Зет."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    }

    void refusalsKeepThePageAndBackKeepsWhatWasTyped()
    {
        Wizard wizard;
        wizard.WalkToReady(stFull);
        while (wizard.form->CurrentPage() != wpPaths)
            wizard.Back();
        wizard.form->PathsPage->CommonPathEdit->clear();
        wizard.hand.Take();
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpPaths);
        const auto boxes = wizard.hand.Take();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Укажите, пожалуйста, папку общего раздела программы «Зет»."));

        wizard.form->PathsPage->CommonPathEdit->setText(QStringLiteral("/typed/by/hand"));
        wizard.Back();
        QCOMPARE(wizard.form->CurrentPage(), wpType);
        wizard.Forward();
        QCOMPARE(wizard.form->PathsPage->CommonPathEdit->text(), QStringLiteral("/typed/by/hand"));
    }

    void theIconsAndUserPagesFeedTheSummary()
    {
        Wizard wizard;
        QList<int> pages{wizard.form->CurrentPage()};
        for (int step = 0; step < 8 && wizard.form->CurrentPage() != wpIcons; ++step) {
            if (wizard.form->CurrentPage() == wpPaths) {
                wizard.form->PathsPage->CommonPathEdit->setText(QString::fromStdString(wizard.Common()));
                wizard.form->PathsPage->UserPathEdit->setText(QString::fromStdString(wizard.User()));
            }
            wizard.Forward();
        }
        QCOMPARE(wizard.form->IconsPage->ProgramFolderNameEdit->text(), QStringLiteral("Зет Меню"));
        QVERIFY(!wizard.form->IconsPage->CreateQuickLanchShortcutsCheckBox->isEnabled());
        wizard.form->IconsPage->CreateProgramFolderCheckBox->setChecked(false);
        QVERIFY(wizard.form->IconsPage->ProgramFolderNamePanel->isHidden());
        wizard.form->IconsPage->CreateDesktopShortcutsCheckBox->setChecked(true);
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpUser);
        wizard.form->UserPage->UserNameEdit->setText(QStringLiteral("   "));
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpUser);
        wizard.form->UserPage->UserNameEdit->setText(QStringLiteral("  Иван Петров "));
        wizard.Forward();
        QCOMPARE(wizard.form->CurrentPage(), wpReady);
        QVERIFY2(SummaryOf(*wizard.form)
                     .endsWith(QStringLiteral("Ярлыки в меню \"Программы\":\n   Нет\nПапка в меню \"Программы\":\n   \n"
                                              "Ярлыки на рабочем столе:\n   Да\nЯрлыки в быстром запуске:\n   Нет\n"
                                              "Имя нового пользователя:\n   Иван Петров")),
                 qPrintable(SummaryOf(*wizard.form)));
    }

    void closingFollowsThePage()
    {
        Wizard wizard;
        wizard.hand.Plan({BoxHand::No});
        QVERIFY(!wizard.form->close());
        QVERIFY(wizard.form->isVisible());
        const auto asked = wizard.hand.Take();
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0].text, QStringLiteral("Прервать установку «Зет»?"));
        QCOMPARE(asked[0].icon, QMessageBox::Question);

        wizard.form->Notebook->setCurrentIndex(wpProgress);
        QVERIFY(!wizard.form->close());
        QVERIFY(wizard.hand.Take().empty());
        QVERIFY(!wizard.form->ForwardButton->isVisible());
        QVERIFY(!wizard.form->BackwardButton->isVisible());

        wizard.form->Notebook->setCurrentIndex(wpFail);
        QCOMPARE(wizard.form->CancelButton->text(), QStringLiteral("Выйти"));
        QVERIFY(wizard.form->close());
        QVERIFY(wizard.hand.Take().empty());
    }

    void theFinishPageStartsTheProductOnlyWhenAskedTo()
    {
        Wizard wizard;
        wizard.WalkToReady(stFull);
        WizardMachine::InstallUser(wizard.User() + "Bin/ZetBuh.exe", "7.20");
        wizard.form->Notebook->setCurrentIndex(wpFinish);
        QCOMPARE(wizard.form->CancelButton->text(), QStringLiteral("Готово"));
        QVERIFY(wizard.form->close());
        QVERIFY(wizard.form->LaunchRequest().empty());
    }

    void screenshotsOfEveryPage_data()
    {
        QTest::addColumn<TSetupType>("type");
        QTest::addColumn<QString>("name");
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
        WizardMachine::InstallCommon(wizard.Common(), "ZetBuh", "7.10");
        if (type == stUpdateUser)
            WizardMachine::InstallUser(wizard.User() + "Bin/ZetBuh.exe", "7.10");
        wizard.hand.Plan({BoxHand::Yes});
        QList<int> pages{wizard.form->CurrentPage()};
        for (int step = 0; step < 10 && wizard.form->CurrentPage() != wpReady; ++step) {
            Shoot(*wizard.form, QStringLiteral("%1-%2").arg(name).arg(wizard.form->CurrentPage()));
            if (wizard.form->CurrentPage() == wpType)
                wizard.form->SetSetupType(type);
            if (wizard.form->CurrentPage() == wpPaths) {
                if (wizard.form->PathsPage->CommonPathEdit->isVisible())
                    wizard.form->PathsPage->CommonPathEdit->setText(QString::fromStdString(wizard.Common()));
                if (wizard.form->PathsPage->UserPathEdit->isVisible())
                    wizard.form->PathsPage->UserPathEdit->setText(QString::fromStdString(wizard.User()));
                Shoot(*wizard.form, QStringLiteral("%1-%2-filled").arg(name).arg(wizard.form->CurrentPage()));
            }
            wizard.Forward();
        }
        QCOMPARE(wizard.form->CurrentPage(), wpReady);
        Shoot(*wizard.form, QStringLiteral("%1-6").arg(name));
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
