#pragma once

// What the wizard's Qt tests share: a package made in the test, installed
// sections to find, a machine of the test's own (home, menus, machine store,
// registry runtime), and the wizard shown over them.

#include "config/Cp1251.h"
#include "config/SetupIniFile.h"
#include "pack/LzmaArchive.h"
#include "pack/SetupDat.h"
#include "platform/FileSystem.h"
#include "registry/ShareRegistry.h"
#include "tests/config/SyntheticPe.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/BoxHand.h"
#include "wizard/MainForm.h"
#include "wizard/pages/PathsPage.h"

#include <QLineEdit>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace norva::test {

// The product of the wizard's tests, before any section of shortcuts or
// files; tests append their own keys.
inline constexpr const char* kWizardProductIni = "[Common]\n"
                                                 "ProgramName=Зет\n"
                                                 "ProgramKey=ZetBuh\n"
                                                 "ProgramVersion=7.20\n"
                                                 "LaunchAfterRun=%UserPath%Bin\\ZetBuh.exe\n"
                                                 "RegistryFolder=NorvaSoft\\ZetTest\n"
                                                 "DefaultCommonPath=Zet\n"
                                                 "ProgramFolder=Зет Меню\n";

inline void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A package beside nothing: _setup.ini, _setup.dat and optionally _setup.txt
// in a folder of the test; the machine the wizard sees lives there too.
class WizardMachine {
public:
    WizardMachine()
    {
        for (const char* folder : {"home", "store", "runtime", "state"})
            std::filesystem::create_directories(dir_ / folder);
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("NORVA_MACHINE_STORE", (dir_ / "store").c_str(), 1);
        ::setenv("NORVA_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
        ::setenv("NORVA_STATE_DIR", (dir_ / "state").c_str(), 1);
        ::setenv("NORVA_SHM_PREFIX", ("norva-wizard-test-" + std::to_string(::getpid()) + "-").c_str(), 1);
    }

    const TempDir& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ / name; }

    // Writes _setup.ini in Windows-1251 from UTF-8 lines.
    std::string WriteIni(const std::string& text) const { return dir_.Write("package/_setup.ini", Utf8ToCp1251(text)); }
    std::string WriteReadMe(const std::string& text) const
    {
        return dir_.Write("package/_setup.txt", Utf8ToCp1251(text));
    }
    std::string ReadMeFile() const { return dir_ / "package/_setup.txt"; }

    // Packs "\"-named files (a trailing "\" makes a folder) into _setup.dat.
    std::string WritePack(const std::vector<std::pair<std::string, std::string>>& items) const
    {
        const std::string path = dir_ / "package/_setup.dat";
        std::filesystem::create_directories(dir_ / "package");
        TLZMAArchive pack(path);
        int n = 0;
        for (const auto& [name, content] : items) {
            if (name.back() == '\\') {
                pack.AddDirectory(name.substr(0, name.size() - 1), platform::faDirectory, 0x5A8B6000);
            } else {
                pack.AddFile(dir_.Write("source/" + std::to_string(n++), content), name);
            }
        }
        pack.Close();
        return path;
    }

    // A common section whose database map records the build for the key.
    static void InstallCommon(const std::string& commonPath, const std::string& programKey, const std::string& build)
    {
        std::filesystem::create_directories(commonPath + "Profiles");
        WriteWhole(commonPath + "Profiles/Profiles.ini", "[admin]\nPassword=\n");
        TShareRegistry map(commonPath + "Profiles/Profiles.map");
        map.OpenKey(map.RootName() + "\\%Версия%");
        map.WriteString(programKey, build);
        map.CloseKey();
        map.Flush();
        QVERIFY(map.WaitForFlushes());
    }

    // A user section whose main program carries the build as its version.
    static void InstallUser(const std::string& program, const std::string& build)
    {
        std::filesystem::create_directories(std::filesystem::path(program).parent_path());
        std::u16string version(build.begin(), build.end());
        const auto block = VersionBlock(FixedFileInfo(1, 0, 0, 0), u"041904E3",
                                        {VersionNode::Text(u"FileVersion", version)}, {0x19, 0x04, 0xE3, 0x04});
        const std::vector<uint8_t> pe = PeWithVersion(block.Serialise(), false);
        WriteWhole(program, std::string(pe.begin(), pe.end()));
    }

private:
    TempDir dir_;
};

using PackItems = std::vector<std::pair<std::string, std::string>>;

inline PackItems SmallProduct()
{
    return {{"common\\", ""}, {"common\\Data\\base.txt", "данные"}, {"user\\Bin\\run.txt", "x"}};
}

// The wizard over a package of the test's own, on the test's machine, shown.
struct TestWizard {
    explicit TestWizard(const std::string& extraIni = {}, bool readMe = true, const PackItems& items = SmallProduct())
    {
        machine.WriteIni(std::string(kWizardProductIni) + extraIni);
        if (readMe)
            machine.WriteReadMe("Прочтите меня.\r\nВторая строка.\r\n");
        machine.WritePack(items);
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

} // namespace norva::test
