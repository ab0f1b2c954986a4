#include "config/SetupIniFile.h"
#include "config/TextUtils.h"
#include "pack/SetupDat.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/wizard/WizardFixture.h"
#include "ui/MultiLineCheckBox.h"
#include "unattended/UnattendedSetup.h"
#include "wizard/MainForm.h"
#include "wizard/WizardLook.h"
#include "wizard/pages/IconsPage.h"
#include "wizard/pages/PathsPage.h"
#include "wizard/pages/UserPage.h"

#include <QLineEdit>
#include <memory>
#include <sstream>

using namespace norva;
using test::BoxHand;
using test::WizardMachine;

Q_DECLARE_METATYPE(TSetupType)

namespace {

// The wizard tests' product with a map template, a link file, shortcuts
// and an uninstall entry, so that every step of the run has work.
const std::string kIni = std::string(test::kWizardProductIni) +
                         "UninstallCommand=\"%UserPath%Bin\\Uninstall.exe\" /u\n"
                         "[UserCmn]\n"
                         "FileName=Bin\\ZetBuh.cmn\n"
                         "Section=Common\n"
                         "[ProgramsFolder]\n"
                         "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\ZetBuh.exe\",\"-p 1\",\"Запуск Зет\"\n"
                         "Shortcut_2=\"Сервис\\Прочти.lnk\",\"%UserPath%Readme.txt\",\"\",\"\"\n"
                         "[DesktopIcons]\n"
                         "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\ZetBuh.exe\",\"\",\"\"\n";

const std::vector<std::pair<std::string, std::string>> kPackage = {
    {"common\\", ""},
    {"common\\Profiles\\", ""},
    {"common\\Profiles\\Profiles.~mp",
     Utf8ToCp1251("[Норва-Софт\\Базы\\Главная]\r\n\"Путь\"=string:\"Data\\main.dbf\"\r\n")},
    {"common\\Data\\base.txt", "данные"},
    {"user\\", ""},
    {"user\\Bin\\", ""},
    {"user\\Bin\\ZetBuh.exe", std::string(2000, 'z')},
    {"user\\Readme.txt", "Прочти"},
};

// One computer: its own home, desktop, machine store and registry names,
// with the sections below the same relative place on each. The package lies
// on the first computer; the second installs from the same objects.
struct Computer {
    Computer()
    {
        std::filesystem::create_directories(machine.Path("home/Desktop"));
    }
    std::string Common() const { return machine.Path("sections/Общий раздел/"); }
    std::string User() const { return machine.Path("sections/Рабочее место/"); }

    // What a run leaves on the computer, this computer's folder written as
    // "<root>" and the identifiers of new workplaces, made of the clock, as
    // "<workplace>".
    std::map<std::string, std::string> State() const
    {
        std::vector<std::string> stand{machine.Dir().Path()};
        for (const std::string& section : TIniFile(Common() + "Profiles/Profiles.ini").ReadSections()) {
            if (section != "admin")
                stand.push_back(section);
        }
        std::map<std::string, std::string> state;
        for (const char* part : {"home", "store", "sections"}) {
            for (auto [path, description] : test::Snapshot(machine.Path(part))) {
                // The contents are the installations'; the times of the
                // files a run writes are only the clock's.
                const bool file = description.starts_with("file:");
                description = description.substr(0, description.rfind(file ? " mtime:" : " mode:"));
                ReplaceAll(stand[0], "<root>", description);
                for (size_t i = 1; i < stand.size(); ++i)
                    ReplaceAll(stand[i], "<workplace>", description);
                state[std::string(part) + "/" + path] = description;
            }
        }
        return state;
    }

    WizardMachine machine;  // its constructor makes this the computer in use
};

} // namespace

class UnattendedSameAsWizardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyWizardLook(); }

    void eachTypeLeavesWhatTheWizardLeaves_data()
    {
        QTest::addColumn<TSetupType>("type");
        QTest::newRow("full") << stFull;
        QTest::newRow("common only") << stCommon;
        QTest::newRow("one more user") << stAddUser;
        QTest::newRow("update common") << stUpdateCommon;
        QTest::newRow("update user") << stUpdateUser;
    }

    void eachTypeLeavesWhatTheWizardLeaves()
    {
        QFETCH(TSetupType, type);
        // The earlier installation that types 3 to 5 need, the same on both computers.
        const auto installEarlier = [type](const Computer& computer) {
            if (type == stAddUser || type == stUpdateCommon)
                WizardMachine::InstallCommon(computer.Common(), "ZetBuh", "7.10");
            if (type == stUpdateUser)
                WizardMachine::InstallUser(computer.User() + "Bin/ZetBuh.exe", "7.10");
        };

        Computer wizardComputer;
        installEarlier(wizardComputer);
        wizardComputer.machine.WriteIni(kIni);
        wizardComputer.machine.WritePack(kPackage);
        const TSetupIniFile ini(wizardComputer.machine.Path("package/_setup.ini"));
        TSetupDat archive(wizardComputer.machine.Path("package/_setup.dat"));
        {
            BoxHand hand;
            TMainForm form(ini, archive, wizardComputer.machine.ReadMeFile());
            form.show();
            WalkThroughTheWizard(form, type, wizardComputer);
            QCOMPARE(form.CurrentPage(), wpFinish);
            for (const test::SeenBox& box : hand.Seen())
                QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
        }

        Computer answersComputer;
        installEarlier(answersComputer);
        const std::string answers = "[Setup]\r\nType=" + std::to_string(type) + "\r\nCommonPath=" +
                                    answersComputer.Common() + "\r\nUserPath=" + answersComputer.User() +
                                    "\r\nDesktopShortcuts=1\r\nUserName=Иванов Иван\r\n";
        std::ostringstream output;
        {
            TConsole console(output, false);
            QCOMPARE(InstallUnattended(ParseAnswers(Utf8ToCp1251(answers)), ini, archive, console, {}), ueInstalled);
        }

        const auto expected = wizardComputer.State();
        const auto actual = answersComputer.State();
        for (const auto& [path, description] : expected) {
            const auto found = actual.find(path);
            QVERIFY2(found != actual.end(), qPrintable(QString::fromStdString("missing: " + path)));
            // Percent-encoded, so that binary registry files print in full.
            const QByteArray shown = QByteArray::fromStdString(path + "\n" + found->second + "\n" + description);
            QVERIFY2(found->second == description, shown.toPercentEncoding(" /\n").constData());
        }
        QCOMPARE(actual.size(), expected.size());
    }

private:
    // The pages a user goes through for the type, with the choices of the
    // answer file above; then the run, which a queued call starts once the
    // Progress page shows.
    static void WalkThroughTheWizard(TMainForm& form, TSetupType type, const Computer& computer)
    {
        for (int step = 0; step < 10 && form.CurrentPage() != wpProgress; ++step) {
            switch (form.CurrentPage()) {
            case wpType: form.SetSetupType(type); break;
            case wpPaths:
                form.PathsPage->CommonPathEdit->setText(QString::fromStdString(computer.Common()));
                form.PathsPage->UserPathEdit->setText(QString::fromStdString(computer.User()));
                break;
            case wpIcons: form.IconsPage->CreateDesktopShortcutsCheckBox->setChecked(true); break;
            case wpUser: form.UserPage->UserNameEdit->setText(QStringLiteral("Иванов Иван")); break;
            default: break;
            }
            QTest::mouseClick(form.ForwardButton, Qt::LeftButton);
        }
        for (int round = 0; round < 100 && form.CurrentPage() == wpProgress; ++round)
            QCoreApplication::processEvents();
    }
};

QTEST_MAIN(UnattendedSameAsWizardTest)
#include "UnattendedSameAsWizardTest.moc"
