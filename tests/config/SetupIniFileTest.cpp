/*
 * Exercises the setup ini reader on small files written into a temporary folder, then the lookup
 * of package files beside the program. In the ini tests the text passes through IniWith, which
 * stores it as Windows-1251, and values come back to be compared as UTF-8. The package test uses
 * no prepared file: it starts from the path of the running test program and expects the missing
 * package to be reported as an error.
 */
#include "config/Cp1251.h"
#include "config/SetupIniFile.h"
#include "config/SetupPackage.h"
#include "platform/ExecutablePath.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::TempDir;

// The literals here are UTF-8, so they are converted before writing; Cyrillic values would
// otherwise not survive the reader's decoding. The file lies in the caller's folder, which each
// test keeps alive while it reads.
TSetupIniFile IniWith(const TempDir& dir, const std::string& text)
{
    return TSetupIniFile(dir.Write("_setup.ini", Utf8ToCp1251(text)));
}

TEST(SetupIniFileTest, SectionsAreNotMixed)
{
    TempDir dir;
    // FileName stands in both sections with different values, so a lookup that ignored the section
    // could return "c" for UserCmn. A missing key reads as an empty string.
    const TSetupIniFile ini = IniWith(dir, "[Common]\nProgramName=Зет\nFileName=c\n[UserCmn]\nFileName=Bin\\zet.cmn\n");
    EXPECT_EQ(ini.ReadCommon("ProgramName"), "Зет");
    EXPECT_EQ(ini.ReadUserCmn("FileName"), "Bin\\zet.cmn");
    EXPECT_EQ(ini.ReadUserCmn("ProgramName"), "");
    EXPECT_EQ(ini.ReadCommon("Missing"), "");
}

TEST(SetupIniFileTest, CountKeysCountsEveryKeyOfTheSection)
{
    TempDir dir;
    // The numbering has a gap, so the expected 2 is the number of keys and not the highest index,
    // 3.
    const TSetupIniFile ini = IniWith(dir, "[ProgramsFolder]\nShortcut_1=\"a.lnk\",\"t\"\nShortcut_3=\"c.lnk\",\"t\"\n");
    EXPECT_EQ(ini.CountKeys("ProgramsFolder"), 2);
    EXPECT_EQ(ini.CountKeys("DesktopIcons"), 0);
}

struct ProgramKeyCase {
    const char* ini;
    const char* expected;
};

TEST(SetupIniFileTest, ProgramKeyFallsBackToTheLaunchFile)
{
    // An explicit ProgramKey wins. Otherwise the folder part of LaunchAfterRun is dropped and the
    // name is cut at its first dot, so "My.App.exe" gives "My" and not "My.App".
    const ProgramKeyCase cases[] = {
        {"[Common]\nProgramKey=Zet\nLaunchAfterRun=%UserPath%Bin\\Other.exe\n", "Zet"},
        {"[Common]\nLaunchAfterRun=%UserPath%Bin\\My.App.exe\n", "My"},
        {"[Common]\nLaunchAfterRun=App.exe\n", "App"},
        {"[Common]\nLaunchAfterRun=%UserPath%Bin\\NoDot\n", "NoDot"},
        {"[Common]\nProgramName=x\n", ""},
    };
    for (const ProgramKeyCase& c : cases) {
        TempDir dir;
        EXPECT_EQ(IniWith(dir, c.ini).ProgramKey(), c.expected) << c.ini;
    }
}

struct ShortcutCase {
    const char* line;
    bool found;
    TShortcut expected;
};

TEST(SetupIniFileTest, ReadShortcutSplitsQuotedFields)
{
    // A line counts as found once it has two quoted fields; arguments and description may be
    // absent, and a fifth field is dropped. Doubled quotes stand for one. Without quotes the comma
    // does not split, so "a.lnk,t" stays one field and the read fails.
    const ShortcutCase cases[] = {
        {R"("Зет.lnk","%UserPath%Bin\Zet.exe","-a","Запуск")", true,
         {"Зет.lnk", "%UserPath%Bin\\Zet.exe", "-a", "Запуск"}},
        {R"("a.lnk", "t")", true, {"a.lnk", "t", "", ""}},
        {R"("a.lnk","t","","d","ignored")", true, {"a.lnk", "t", "", "d"}},
        {R"("say ""hi"".lnk","t")", true, {"say \"hi\".lnk", "t", "", ""}},
        {R"("a.lnk")", false, {"a.lnk", "", "", ""}},
        {R"(a.lnk,t)", false, {"a.lnk,t", "", "", ""}},
        {"", false, {}},
    };
    for (const ShortcutCase& c : cases) {
        TempDir dir;
        const TSetupIniFile ini = IniWith(dir, std::string("[DesktopIcons]\nShortcut_1=") + c.line + "\n");
        // The stale values prove that every field is overwritten, even when the read returns
        // false.
        TShortcut shortcut{"stale", "stale", "stale", "stale"};
        EXPECT_EQ(ini.ReadShortcut("DesktopIcons", 1, shortcut), c.found) << c.line;
        EXPECT_EQ(shortcut.LinkName, c.expected.LinkName) << c.line;
        EXPECT_EQ(shortcut.Target, c.expected.Target) << c.line;
        EXPECT_EQ(shortcut.Arguments, c.expected.Arguments) << c.line;
        EXPECT_EQ(shortcut.Description, c.expected.Description) << c.line;
    }
}

TEST(SetupIniFileTest, ReadShortcutUsesTheDecimalIndex)
{
    TempDir dir;
    // Index 10 must be looked up as "10", without leading zeros; the second key would betray
    // padding or a numeric comparison.
    const TSetupIniFile ini = IniWith(dir, "[A]\nShortcut_10=\"ten.lnk\",\"t\"\nShortcut_010=\"x.lnk\",\"t\"\n");
    TShortcut shortcut;
    ASSERT_TRUE(ini.ReadShortcut("A", 10, shortcut));
    EXPECT_EQ(shortcut.LinkName, "ten.lnk");
}

// The test program has no package beside it.
TEST(SetupPackageTest, PackageFilesLieBesideTheExecutable)
{
    const std::string executable = platform::ExecutablePath();
    // The +1 keeps the trailing separator. Were no separator found, npos + 1 would wrap to 0 and
    // leave an empty string, which the assertion below catches.
    const std::string directory = executable.substr(0, executable.rfind(platform::kPathSeparator) + 1);
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(PackageDirectory(), directory);
    EXPECT_EQ(ReadMeFileName(), directory + "_setup.txt");
    EXPECT_FALSE(PackagePresent());
    try {
        GetSetupIni();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Ошибка извлечения инсталляционного образа устанавливаемой программы.");
    }
}

} // namespace
} // namespace norva
