/*
 * Runs complete installations in a temporary folder tree and compares what they leave behind:
 * extracted files, profile and registry files, the setup log, shortcuts and the values in the
 * machine store. A test takes a plan from the fixture, changes the fields it is about and hands it
 * to Install, which executes one run and reports its end state. The results are then read back
 * from disk, not from the run, except for the user name. Tests that need an earlier installation
 * simply call Install twice over the same folders. One test swaps the fixture's small package for
 * one packed from the demonstration sources.
 */
#include "config/UniqueId.h"
#include "install/InstallRun.h"
#include "install/RunTexts.h"
#include "platform/FileSystem.h"
#include "platform/MachineStore.h"
#include "tests/install/InstallFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace norva {
namespace {

using test::InstallFixture;
using test::IniValue;
using test::LogEvents;
using test::ReadShortcut;
using test::RegistryValues;
using test::ShortcutFields;
using test::TempDir;
namespace fs = std::filesystem;

// A path below a folder as the system spells it ("/" given for the separator).
std::string N(const std::string& path)
{
    return TempDir::Native(path);
}

bool Exists(const std::string& path)
{
    return platform::PathExists(path);
}

// The file a shortcut named "Name.lnk" in a folder becomes.
std::string Link(const std::string& folder, const std::string& name)
{
    return test::ShortcutFile(folder + "/" + name);
}

// Copies the UTF-8 bytes of a path into a plain string. path.string() would not do here, since on
// Windows it converts to the narrow code page and may lose Cyrillic letters.
std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Ends in the three letters "Zet"; the demonstration test cuts exactly those off to build the key
// of another program, so a longer or shorter name here must be matched there.
const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zet";

class RunTypesTest : public InstallFixture {
protected:
    // Every test starts with the fixture's default package; a test that needs another one calls
    // MakePackage again before it asks for a plan.
    void SetUp() override { MakePackage(); }

    // Executes one plan from start to end. ADD_FAILURE records the run's message without leaving
    // the function, so the caller still gets the state and its own ASSERT_EQ decides whether the
    // test stops.
    TRunState Install(const TInstallPlan& plan)
    {
        TInstallRun run(plan, observer_, Archive(), Ini());
        const TRunState state = run.Execute();
        if (state == TRunState::Failed)
            ADD_FAILURE() << run.ErrorMessage();
        // The run is destroyed on return, so the name is copied out for tests that want to look at
        // it afterwards.
        userName_ = run.UserName();
        return state;
    }

    // CommonPath() and UserPath() already end in a separator, which is why names are appended
    // directly here and below. Applications() does not, so MenuFolder supplies its own.
    std::string ProfilesIni() const { return CommonPath() + N("Profiles/Profiles.ini"); }
    std::string MenuFolder() const { return Applications() + N("/Зет Бухгалтерия"); }
    // The workplace sections of the profiles file.
    std::vector<std::string> Workplaces() const
    {
        std::vector<std::string> sections = TIniFile(ProfilesIni()).ReadSections();
        // Whatever section is not "admin" counts as a workplace. The remaining names keep the
        // order of the file, so index 0 is the first workplace installed and index 1 the one added
        // after it.
        std::erase(sections, "admin");
        return sections;
    }

    // The user name of the latest Install call, as the run ended up with it; it can differ from
    // the name in the plan.
    std::string userName_;
};

TEST_F(RunTypesTest, FullInstallationLeavesEverythingInPlace)
{
    TInstallPlan plan = Plan(stFull);
    plan.AdminPassword = "секрет";
    ASSERT_EQ(Install(plan), TRunState::Finished);
    const std::string common = CommonPath();
    const std::string user = UserPath();

    // The tree.
    EXPECT_EQ(TempDir::Read(common + N("Data/ledger.ini")), "[Ledger]\r\nYear=2025\r\n");
    EXPECT_EQ(TempDir::Read(user + N("Bin/Zet.exe")), test::kProgramImage);
    EXPECT_EQ(TempDir::Read(user + "Readme.txt"), "Прочти меня");
    EXPECT_TRUE(Exists(common + N("Profiles/Profiles.~mp"))); // the template stays

    // The profiles file: the administrator and one workplace.
    EXPECT_EQ(IniValue(ProfilesIni(), "admin", "Password"), "секрет");
    const std::vector<std::string> workplaces = Workplaces();
    // Must be an ASSERT, because the next line takes element 0 without looking.
    ASSERT_EQ(workplaces.size(), 1u);
    // This is the name of the section, not of the person: the section holds the person's name
    // under "Name", and Zet.cmn refers to the workplace by the section name.
    const std::string entry = workplaces[0];
    EXPECT_EQ(IniValue(ProfilesIni(), entry, "Computer"), ComputerName());
    EXPECT_EQ(IniValue(ProfilesIni(), entry, "Name"), "Иванов Иван");
    EXPECT_EQ(IniValue(ProfilesIni(), entry, "Number"), "01");
    EXPECT_EQ(IniValue(ProfilesIni(), entry, "Path"), user);
    EXPECT_EQ(IniValue(ProfilesIni(), entry, "Enabled"), "1");

    // The database map from the template, with the common section's version.
    const auto map = RegistryValues(common + N("Profiles/Profiles.map"));
    // at() throws for a missing entry, so an absent value fails the test where operator[] would
    // quietly yield an empty string.
    EXPECT_EQ(map.at("Норва-Софт\\%Версия%\\Zet"), "7.00");
    EXPECT_EQ(map.at("Норва-Софт\\Базы\\Главная\\Путь"), "Data\\main.dbf");
    EXPECT_EQ(map.at("Норва-Софт\\Базы\\Главная\\Размер"), "42");
    EXPECT_EQ(RegistryValues(user + "Profile.pvx").at("Норва-Софт\\Zet\\Версия"), "7.00");

    // The link from the user section to the common one.
    const std::string cmn = user + N("Bin/Zet.cmn");
    EXPECT_EQ(IniValue(cmn, "Common", "CommonFolder"), common);
    EXPECT_EQ(IniValue(cmn, "Common", "Path"), ProfilesIni());
    EXPECT_EQ(IniValue(cmn, "Common", "DefaultUser"), entry);

    // The log: the run's three first entries, the extraction in pack order,
    // then what the later steps made.
    const std::string menu = MenuFolder();
    // The whole list is compared, so an extra, missing or moved entry fails. Not every folder has
    // a line: Data is created for ledger.ini but gets no FolderCreated entry. Menu folders are
    // logged as icons, each ahead of the shortcut inside it.
    const std::vector<std::string> events = {
        "FolderCreated " + user,
        "FolderCreated " + user + N("Bin/"),
        "FileCreated " + user + N("Bin/_setup.log"),
        "FolderCreated " + common,
        "FolderCreated " + common + N("Profiles/"),
        "FileExtracted " + common + N("Profiles/Profiles.~mp"),
        "FileExtracted " + common + N("Data/ledger.ini"),
        "FileExtracted " + user + N("Bin/Zet.exe"),
        "FileExtracted " + user + "Readme.txt",
        "FileCreated " + ProfilesIni(),
        "FileCreated " + common + N("Profiles/Profiles.map"),
        "FileCreated " + cmn,
        "FileCreated " + user + "Profile.pvx",
        "IconCreated " + menu,
        "IconCreated " + Link(menu, "Зет"),
        "IconCreated " + menu + N("/Сервис"),
        "IconCreated " + Link(menu, "Сервис/Прочти меня"),
        "IconCreated " + Link(Desktop(), "Зет"),
    };
    EXPECT_EQ(LogEvents(user + N("Bin/_setup.log")), events);
    const TIniFile log(user + N("Bin/_setup.log"));
    // The Icons section numbers its entries from zero on its own. The log has 18 events, 000000 to
    // 000017, and the last five are icons, so the desktop link is event 000017 but Icon_000004.
    EXPECT_EQ(log.ReadString("Icons", "Icon_000000", ""), menu);
    EXPECT_EQ(log.ReadString("Icons", "Icon_000004", ""), Link(Desktop(), "Зет"));

    // The shortcuts.
    const std::string program = user + N("Bin/Zet.exe");
    // ReadShortcut gives the arguments back split and unescaped, hence "100%" here and "100%%" in
    // the raw file below.
    EXPECT_EQ(ReadShortcut(Link(menu, "Зет")), (ShortcutFields {program, {"-p", "100%"}, user, "Запуск Зет"}));
    EXPECT_EQ(ReadShortcut(Link(Desktop(), "Зет")), (ShortcutFields {program, {}, user, ""}));
#ifndef _WIN32
    // In a desktop entry a percent sign in Exec starts a field code, so a literal one has to be
    // doubled. The program and each argument are quoted separately because the user path contains
    // a blank.
    EXPECT_EQ(TempDir::Read(Link(menu, "Зет")), "[Desktop Entry]\n"
                                                "Type=Application\n"
                                                "Name=Зет\n"
                                                "Exec=\"" + user + "Bin/Zet.exe\" \"-p\" \"100%%\"\n"
                                                "Path=" + user + "\n"
                                                "Comment=Запуск Зет\n");
    for (const std::string& file : {Link(menu, "Зет"), Link(menu, "Сервис/Прочти меня"), Link(Desktop(), "Зет")})
        test::ExpectValidDesktopFile(file);
    struct stat info {};
    ::stat(Link(Desktop(), "Зет").c_str(), &info);
    // A launcher on the desktop carries the owner's execute bit; the menu shortcuts are written
    // without it.
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    // The desktop's menu system merges the files found in applications-merged, and this one is
    // named after the program folder.
    EXPECT_TRUE(fs::exists(dir_ / "home/.config/menus/applications-merged/norva-Зет Бухгалтерия.menu"));
#endif

    // The uninstall entry and the remembered directories; Windows keeps the
    // command's switches as written.
#ifdef _WIN32
    const std::string uninstall = "\"" + user + "Bin\\Uninstall.exe\" /u";
#else
    const std::string uninstall = "\"" + user + "Bin/Uninstall.exe\" /u";
#endif
    // The quotes close before the switch: the path has a blank in it, and a switch inside them
    // would become part of the file name. DisplayIcon is expected to hold the same full command.
    EXPECT_EQ(platform::ReadMachineValue(kUninstallKey, "UninstallString"), uninstall);
    EXPECT_EQ(platform::ReadMachineValue(kUninstallKey, "DisplayIcon"), uninstall);
    EXPECT_EQ(platform::ReadMachineValue(kUninstallKey, "DisplayName"), "Зет Бухгалтерия");
    EXPECT_EQ(platform::ReadMachineValue("Software\\NorvaSoft\\Zet", "CommonPath"), common);
    EXPECT_EQ(platform::ReadMachineValue("Software\\NorvaSoft\\Zet", "UserPath"), user);
}

// What each type leaves behind, on a machine prepared as the path checks
// would have accepted it.
struct TypeCase {
    // The rows of the table below are filled in by position, so a field added or moved here has to
    // be added or moved in every row and in the column heading. The flags say whether the item
    // exists after the run.
    TSetupType type;
    bool log;
    bool profiles;
    bool map;
    bool cmn;
    bool userRegistry;
    bool shortcuts;
    bool uninstall;
    bool commonRemembered;
    bool userRemembered;
};

// Inherits SetUp and Install, and gets a fresh fixture for each row, so nothing one type writes
// can satisfy the expectations of another.
class TypeEffectsTest : public RunTypesTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(TypeEffectsTest, EachTypeWritesWhatItIsFor)
{
    const TypeCase& c = GetParam();
    // An added workplace joins an installed common section; updates find
    // their sections in place.
    fs::create_directories(TempDir::Utf8Path(CommonPath() + "Profiles"));
    // The user folder is made for all rows, even those that never touch it, so its mere existence
    // proves nothing; the expectations look at files inside it.
    fs::create_directories(TempDir::Utf8Path(UserPath()));
    ASSERT_EQ(Install(Plan(c.type)), TRunState::Finished);

    const std::string user = UserPath();
    EXPECT_EQ(Exists(user + N("Bin/_setup.log")), c.log);
    EXPECT_EQ(Exists(ProfilesIni()), c.profiles);
    EXPECT_EQ(Exists(CommonPath() + N("Profiles/Profiles.map")), c.map);
    EXPECT_EQ(Exists(user + N("Bin/Zet.cmn")), c.cmn);
    EXPECT_EQ(Exists(user + "Profile.pvx"), c.userRegistry);
    EXPECT_EQ(Exists(Link(MenuFolder(), "Зет")), c.shortcuts);
    EXPECT_EQ(Exists(Link(Desktop(), "Зет")), c.shortcuts);
    EXPECT_EQ(platform::ReadMachineValue(kUninstallKey, "DisplayName").has_value(), c.uninstall);
    // An absent value and an empty one count alike as not remembered, whereas the uninstall entry
    // above is judged by presence alone.
    EXPECT_EQ(platform::ReadMachineValue("Software\\NorvaSoft\\Zet", "CommonPath").value_or("").empty(),
              !c.commonRemembered);
    EXPECT_EQ(platform::ReadMachineValue("Software\\NorvaSoft\\Zet", "UserPath").value_or("").empty(), !c.userRemembered);
    if (c.log) {
        // Even over a user section that was there before.
        const std::vector<std::string> events = LogEvents(user + N("Bin/_setup.log"));
        // Guards the three index accesses that follow; a shorter log ends the test here.
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(events[0], "FolderCreated " + user);
        EXPECT_EQ(events[1], "FolderCreated " + user + N("Bin/"));
        EXPECT_EQ(events[2], "FileCreated " + user + N("Bin/_setup.log"));
    }
    // The run has to close the process-wide log by itself, and for the types that keep no log
    // there must be none left open either.
    EXPECT_EQ(SetupProtocol(), nullptr);
}

// As an example, stUpdateUser writes the log, Profile.pvx, the shortcuts, the uninstall entry and
// the user path, but no profiles file, map or Zet.cmn. stUpdateCommon shows a profiles file
// because the prepared machine has none; one that exists is left alone, as a later test shows. The
// lambda names each case by its enum number, since test names must be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeEffectsTest,
    testing::Values(
        //        type            log    prof.  map    cmn    pvx    links  unin.  remC   remU
        TypeCase{stFull,          true,  true,  true,  true,  true,  true,  true,  true,  true},
        TypeCase{stCommon,        false, true,  true,  false, false, false, false, true,  false},
        TypeCase{stAddUser,       true,  true,  false, true,  true,  true,  true,  true,  true},
        TypeCase{stUpdateCommon,  false, true,  true,  false, false, false, false, true,  false},
        TypeCase{stUpdateUser,    true,  false, false, false, true,  true,  true,  false, true}),
    [](const testing::TestParamInfo<TypeCase>& info) { return "type" + std::to_string(info.param.type); });

TEST_F(RunTypesTest, ASecondWorkplaceGetsTheNextNumber)
{
    ASSERT_EQ(Install(Plan(stFull)), TRunState::Finished);
    TInstallPlan second = Plan(stAddUser);
    // The final slash matters: the test appends "Bin/Zet.cmn" straight to this path.
    second.UserPath = dir_ / "Второе место/";
    second.UserName = "";
    ASSERT_EQ(Install(second), TRunState::Finished);
    const std::vector<std::string> workplaces = Workplaces();
    ASSERT_EQ(workplaces.size(), 2u);
    // The first workplace holds "01", so the added one gets "02", with the leading zero kept.
    EXPECT_EQ(IniValue(ProfilesIni(), workplaces[1], "Number"), "02");
    // Without a user name the workplace is named after the computer.
    EXPECT_EQ(IniValue(ProfilesIni(), workplaces[1], "Name"), ComputerName());
    // Each workplace's own Zet.cmn must point at its own section, not at the first one in the
    // file.
    EXPECT_EQ(IniValue(second.UserPath + N("Bin/Zet.cmn"), "Common", "DefaultUser"), workplaces[1]);
}

TEST_F(RunTypesTest, ReinstallingAnAcceptedWorkplaceKeepsItsEntryAndItsLongerName)
{
    ASSERT_EQ(Install(Plan(stFull)), TRunState::Finished);
    const std::string entry = Workplaces().at(0);
    TInstallPlan again = Plan(stFull);
    // Tells the run that both sections were already found at these paths. With that it reuses the
    // existing entry and adds no second one.
    again.FoundSections = {true, true};
    again.UserName = "Иванов";
    ASSERT_EQ(Install(again), TRunState::Finished);
    EXPECT_EQ(Workplaces(), std::vector<std::string>{entry});
    EXPECT_EQ(IniValue(UserPath() + N("Bin/Zet.cmn"), "Common", "DefaultUser"), entry);
    // The plan says "Иванов", the entry says "Иванов Иван". The stored name, which begins with the
    // given one and is longer, wins and is what the run reports.
    EXPECT_EQ(userName_, "Иванов Иван");
}

TEST_F(RunTypesTest, UpdatingACommonSectionMergesTheMapAndKeepsTheProfiles)
{
    ASSERT_EQ(Install(Plan(stFull)), TRunState::Finished);
    // Compared as raw text, so even a reordered key would show. The new administrator password in
    // the plan must therefore have no effect on an update.
    const std::string profilesBefore = TempDir::Read(ProfilesIni());
    TInstallPlan update = Plan(stUpdateCommon);
    update.ProgramVersion = "7.1";
    update.AdminPassword = "другой";
    ASSERT_EQ(Install(update), TRunState::Finished);
    EXPECT_EQ(TempDir::Read(ProfilesIni()), profilesBefore);
    const auto map = RegistryValues(CommonPath() + N("Profiles/Profiles.map"));
    // The version comes from the changed plan and replaces the 7.00 of the first run, while the
    // database path is still in the map after the merge.
    EXPECT_EQ(map.at("Норва-Софт\\%Версия%\\Zet"), "7.1");
    EXPECT_EQ(map.at("Норва-Софт\\Базы\\Главная\\Путь"), "Data\\main.dbf");
    // The earlier files were kept as backups.
    EXPECT_TRUE(Exists(CommonPath() + N("Data/ledger.bkp")));
}

// A workplace that an older package spelled otherwise ("BIN\ZET.EXE") is
// updated in place: every step finds the files where the extraction put
// them, and no second folder appears beside the old one.
TEST_F(RunTypesTest, AnOlderInstallSpelledOtherwiseIsUpdatedInPlace)
{
    const std::string user = UserPath();
    // On a file system that tells letter cases apart, "Bin/Zet.exe" from the package would
    // otherwise land in a second folder beside "BIN".
    dir_.Write("Рабочее место/BIN/ZET.EXE", "old");
    ASSERT_EQ(Install(Plan(stFull)), TRunState::Finished);
    // One folder, spelled as the older install spelled it.
    const auto names = platform::ListDirectory(user);
    ASSERT_TRUE(names);
    // Counts exact names in the listing. Asking whether "Bin" exists would prove nothing where the
    // file system ignores case, since "BIN" would answer to it.
    EXPECT_EQ(std::count_if(names->begin(), names->end(), [](const auto& entry) { return entry.name == "BIN"; }), 1);
    EXPECT_EQ(std::count_if(names->begin(), names->end(), [](const auto& entry) { return entry.name == "Bin"; }), 0);
    EXPECT_EQ(TempDir::Read(user + N("BIN/ZET.EXE")), test::kProgramImage);
    // The backup takes its stem from the file on disk, "ZET", and only the extension is new.
    EXPECT_EQ(TempDir::Read(user + N("BIN/ZET.bkp")), "old");
    EXPECT_TRUE(Exists(user + N("BIN/_setup.log")));
    // No older Zet.cmn existed, so the file has the package's spelling inside the folder's old
    // one.
    EXPECT_EQ(IniValue(user + N("BIN/Zet.cmn"), "Common", "CommonFolder"), CommonPath());
    EXPECT_EQ(ReadShortcut(Link(Desktop(), "Зет")).program, user + N("BIN/ZET.EXE"));
}

TEST_F(RunTypesTest, WithoutAMenuFolderTheOtherGroupsStillRun)
{
    TInstallPlan plan = Plan(stFull);
    plan.ProgramFolder.clear();
    ASSERT_EQ(Install(plan), TRunState::Finished);
    // Not even the parent folder for menus may be created when the plan names no program folder.
    EXPECT_FALSE(Exists(Applications()));
    EXPECT_TRUE(Exists(Link(Desktop(), "Зет")));
    for (const std::string& event : LogEvents(UserPath() + N("Bin/_setup.log")))
        EXPECT_EQ(event.find(Applications()), std::string::npos) << event;
    // The display name then holds the program name alone.
    EXPECT_EQ(platform::ReadMachineValue(kUninstallKey, "DisplayName"), " (Зет)");
}

// The package the demonstration builds, installed in full.
TEST_F(RunTypesTest, TheDemonstrationPackageInstallsCompletely)
{
    const fs::path source = (fs::path(NORVA_TEST_DATA) / "../../../tools/demo-package").lexically_normal();
    std::vector<test::PackageItem> items;
    for (const char* section : {"common", "user"}) {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::recursive_directory_iterator(source / section))
            paths.push_back(entry.path());
        // Directory iteration has no defined order. Sorting makes the package the same on every
        // machine and puts a folder ahead of its contents.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::string name = Utf8(fs::relative(path, source));
            // Names in the package use backslashes; on Windows the relative path has them already
            // and nothing is replaced.
            std::replace(name.begin(), name.end(), '/', '\\');
            // A folder is an item whose name ends in a backslash and whose content is empty, for
            // example "user\Bin\". Only real files may be read.
            items.push_back({fs::is_directory(path) ? name + "\\" : name,
                             fs::is_directory(path) ? "" : TempDir::Read(Utf8(path))});
        }
    }
    // The product's program and the remover are built with the project;
    // stand-ins take their places.
    items.push_back({"user\\Bin\\ZetBuh", "#!/bin/sh\n"});
    items.push_back({"user\\Bin\\setup-remove", "#!/bin/sh\n"});
    // Replaces the package that SetUp made. The demonstration's ini is stored in code page 1251,
    // while MakePackage is given UTF-8 text.
    MakePackage(items, Cp1251ToUtf8(TempDir::Read(Utf8(source / "_setup.ini"))));
    TInstallPlan plan = Plan(stFull);
    // Taken from the ini just packed, as the expectations below look for the version and the
    // uninstall entry under "ZetBuh".
    plan.ProgramKey = Ini().ProgramKey();
    ASSERT_EQ(Install(plan), TRunState::Finished);

    const std::string user = UserPath();
    const auto map = RegistryValues(CommonPath() + N("Profiles/Profiles.map"));
    EXPECT_EQ(map.at("Норва-Софт\\%Версия%\\ZetBuh"), "7.00");
    EXPECT_EQ(map.at("Норва-Софт\\Зет Бухгалтерия\\Настройки\\Валюта"), "RUB");
    EXPECT_FALSE(IniValue(user + N("Bin/ZetBuh.cmn"), "Common", "DefaultUser").empty());
    const std::string menu = MenuFolder();
    for (const std::string& file : {Link(menu, "Зет Бухгалтерия"), Link(menu, "Прочти меня"),
                                    Link(menu, "Сервис/Настройки"), Link(Desktop(), "Зет Бухгалтерия")}) {
        EXPECT_TRUE(Exists(file)) << file;
#ifndef _WIN32
        test::ExpectValidDesktopFile(file);
#endif
    }
    // The uninstall entry names the remover the package ships, quoted for
    // the blank in its folder.
    const std::string remover = user + N("Bin/setup-remove");
    // Drops "Zet" from the shared key and appends "ZetBuh". This command has no switch, so the
    // quotes enclose the entire value.
    EXPECT_EQ(platform::ReadMachineValue(kUninstallKey.substr(0, kUninstallKey.size() - 3) + "ZetBuh", "UninstallString"),
              "\"" + remover + "\"");
    EXPECT_TRUE(Exists(remover));
    // The program that the Finish page offers to start.
    EXPECT_TRUE(Exists(user + platform::ToNativePath(Ini().ReadCommon("LaunchAfterRun").substr(10))));
}

} // namespace
} // namespace norva
