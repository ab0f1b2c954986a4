#pragma once

#include "config/Cp1251.h"
#include "config/SetupIniFile.h"
#include "install/InstallPlan.h"
#include "install/RunContext.h"
#include "install/RunObserver.h"
#include "pack/SetupDat.h"
#include "platform/ComApartment.h"
#include "platform/Shortcuts.h"
#include "registry/ShareRegistry.h"
#include "tests/pack/PackBuilder.h"
#include "tests/support/Environment.h"
#include "tests/support/ShortcutReader.h"
#include "tests/registry/RegistryFixture.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norva::test {

// Remembers every call of the run in order, one text each:
// "phase <label>", "step <text>", "progress <entry text>|<percent>",
// "cancel on" / "cancel off". Pumps are counted, not listed.
class RecordingObserver : public TRunObserver {
public:
    void PhaseStarted(const std::string& label) override { calls.push_back("phase " + label); }
    void StepStarted(const std::string& text) override { calls.push_back("step " + text); }
    void ExtractionProgress(const std::string& entryText, int overallPercent) override
    {
        calls.push_back("progress " + entryText + "|" + std::to_string(overallPercent));
    }
    void CancelAllowed(bool allowed) override { calls.push_back(allowed ? "cancel on" : "cancel off"); }
    bool CancelRequested() override { return cancelWhen && cancelWhen(); }
    void Pump() override { ++pumps; }

    std::vector<std::string> calls;
    int pumps = 0;
    // Asked at every cancel check; no answer means no cancel.
    std::function<bool()> cancelWhen;
};

// One file or folder of a test package: a "\"-name below "common" or
// "user"; a trailing "\" makes a folder entry.
struct PackageItem {
    std::string name;
    std::string content;
};

// The product's program: a script by its first bytes, so extraction makes
// it runnable.
inline const std::string kProgramImage = "#!/bin/sh\n" + std::string(2990, 'z');

// A realistic small product: a template for the database map, a program and
// a read-me for shortcuts, a folder of the pack and one created only as a
// parent.
inline const std::vector<PackageItem>& ProductItems()
{
    static const std::vector<PackageItem> items = {
        {"common\\", ""},
        {"common\\Profiles\\", ""},
        {"common\\Profiles\\Profiles.~mp",
         Utf8ToCp1251("[Норва-Софт\\Базы\\Главная]\r\n\"Путь\"=string:\"Data\\main.dbf\"\r\n"
                      "\"Размер\"=integer:42\r\n")},
        {"common\\Data\\ledger.ini", "[Ledger]\r\nYear=2025\r\n"},
        {"user\\", ""},
        {"user\\Bin\\", ""},
        {"user\\Bin\\Zet.exe", kProgramImage},
        {"user\\Readme.txt", "Прочти меня"},
    };
    return items;
}

// The product's configuration, UTF-8 (written in Windows-1251).
inline const char* kProductIni = "[Common]\r\n"
                                 "ProgramName=Зет\r\n"
                                 "ProgramKey=Zet\r\n"
                                 "ProgramVersion=7\r\n"
                                 "LaunchAfterRun=%UserPath%Bin\\Zet.exe\r\n"
                                 "RegistryFolder=NorvaSoft\\Zet\r\n"
                                 "UninstallCommand=\"%UserPath%Bin\\Uninstall.exe\" /u\r\n"
                                 "[UserCmn]\r\n"
                                 "FileName=Bin\\Zet.cmn\r\n"
                                 "Section=Common\r\n"
                                 "[ProgramsFolder]\r\n"
                                 "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"-p 100%\",\"Запуск Зет\"\r\n"
                                 "Shortcut_2=\"Сервис\\Прочти меня.lnk\",\"%UserPath%Readme.txt\",\"\",\"\"\r\n"
                                 "[DesktopIcons]\r\n"
                                 "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"\",\"\"\r\n"
                                 "[QuickLaunchIcons]\r\n"
                                 "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"\",\"\"\r\n";

// The pack entries of the items, names in Windows-1251.
inline std::vector<PackEntry> PackEntries(const std::vector<PackageItem>& items)
{
    std::vector<PackEntry> entries;
    for (const PackageItem& item : items) {
        const bool folder = item.name.back() == '\\';
        const std::string name = folder ? item.name.substr(0, item.name.size() - 1) : item.name;
        entries.emplace_back(Utf8ToCp1251(name), item.content, folder);
    }
    return entries;
}

// Gives each test a home of its own below its temporary folder: the shell
// folders, the machine store, the journals and the registry's shared names
// all point there, so a run touches nothing of the machine's.
class InstallFixture : public RegistryFixture {
protected:
    InstallFixture()
    {
        test::SetEnvironment("HOME", (dir_ / "home"));
        test::SetEnvironment("XDG_DATA_HOME", (dir_ / "home/.local/share"));
        test::SetEnvironment("XDG_CONFIG_HOME", (dir_ / "home/.config"));
        test::SetEnvironment("NORVA_SHELL_FOLDERS", (dir_ / "home"));
        test::SetEnvironment("NORVA_MACHINE_STORE", (dir_ / "store"));
        test::SetEnvironment("NORVA_STATE_DIR", (dir_ / "state"));
        std::filesystem::create_directories(TempDir::Utf8Path(Desktop()));
    }

    std::string Desktop() const { return dir_ / "home/Desktop"; }
#ifdef _WIN32
    std::string Applications() const { return dir_ / "home/Programs"; }
#else
    std::string Applications() const { return dir_ / "home/.local/share/applications"; }
#endif

    // Writes "_setup.dat" and "_setup.ini" into the package folder and opens
    // both; the archive and configuration live as long as the test.
    void MakePackage(const std::vector<PackageItem>& items = ProductItems(), const std::string& ini = kProductIni,
                     bool solid = false)
    {
        archive_.reset(); // it holds the file exclusively
        std::filesystem::create_directories(dir_ / "package");
        WriteFile(dir_ / "package/_setup.dat", BuildPack(2, solid, PackEntries(items)));
        dir_.Write("package/_setup.ini", Utf8ToCp1251(ini));
        OpenPackage();
    }

    // Opens the package that is there, as a test's second process finds its
    // parent's.
    void OpenPackage()
    {
        archive_ = std::make_unique<TSetupDat>(dir_ / "package/_setup.dat");
        ini_ = std::make_unique<TSetupIniFile>(dir_ / "package/_setup.ini");
    }

    // What the wizard would hand over for the type, with the product's names.
    TInstallPlan Plan(TSetupType type) const
    {
        TInstallPlan plan;
        plan.Type = type;
        const TSetupTypeTraits& traits = Traits(type);
        if (traits.AsksCommonPath)
            plan.CommonPath = CommonPath();
        if (traits.AsksUserPath)
            plan.UserPath = UserPath();
        plan.ProgramFolder = "Зет Бухгалтерия";
        plan.DesktopShortcuts = true;
        plan.QuickLaunchShortcuts = true;
        plan.ProgramKey = "Zet";
        plan.ProgramName = "Зет";
        plan.ProgramVersion = "7";
        plan.UserName = "Иванов Иван";
        return plan;
    }

    std::string CommonPath() const { return dir_ / "Общий раздел/"; }
    std::string UserPath() const { return dir_ / "Рабочее место/"; }

    TSetupDat& Archive() { return *archive_; }
    const TSetupIniFile& Ini() const { return *ini_; }

    // The shell's objects (Windows shortcuts) want COM on the thread.
    platform::TComApartment com_;
    std::unique_ptr<TSetupDat> archive_;
    std::unique_ptr<TSetupIniFile> ini_;
    RecordingObserver observer_;
};

// The value of one key of an ini file written in Windows-1251.
inline std::string IniValue(const std::string& file, const std::string& section, const std::string& key)
{
    return TIniFile(file).ReadString(section, key, "<missing>");
}

// Every value of a product registry file by its path ("Норва-Софт\\Key\\Name").
inline std::map<std::string, std::string> RegistryValues(const std::string& file)
{
    std::map<std::string, std::string> values;
    TShareRegistry registry(file);
    std::vector<std::string> path;
    for (const RegistryEntry& entry : registry.Entries()) {
        path.resize(static_cast<size_t>(entry.depth));
        path.push_back(entry.name);
        std::string joined;
        for (const std::string& level : path)
            joined += (joined.empty() ? "" : "\\") + level;
        if (!entry.value.empty())
            values[joined] = entry.value;
    }
    return values;
}

// The file of a shortcut named by a path below a folder ("/" for the
// system's separator), with the system's extension.
inline std::string ShortcutFile(const std::string& folderAndName)
{
    return TempDir::Native(folderAndName) + platform::kShortcutExtension;
}

// The setup log's events in order, as "<kind> <path>".
inline std::vector<std::string> LogEvents(const std::string& file)
{
    const TIniFile log(file);
    std::vector<std::string> events;
    for (const std::string& key : log.ReadSection("Events"))
        events.push_back(key.substr(key.find('_') + 1) + " " + log.ReadString("Events", key, ""));
    return events;
}

} // namespace norva::test
