/*
 * Checks how a program's settings are read from the [Common] section of a setup ini file, and how
 * the launch path is made. InfoOf writes a piece of section text to a real file and reads it back,
 * so the tests that use it go through the ini parser as well as ReadProgramInfo. The last test
 * calls LaunchPath on plain strings and needs no file.
 */
#include "wizard/core/ProgramInfo.h"

#include "config/Cp1251.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TProgramInfo InfoOf(const std::string& commonSection)
{
    // Declared first, the folder outlives the ini object and the read from it.
    const test::TempDir dir;
    const TSetupIniFile ini(dir.Write("_setup.ini", Utf8ToCp1251("[Common]\r\n" + commonSection)));
    return ReadProgramInfo(ini);
}

TEST(ProgramInfoTest, ReadsTheProductsKeys)
{
    const TProgramInfo info = InfoOf("ProgramName=Норва Зет\r\nProgramKey=Zet\r\nProgramVersion=7.2\r\n"
                                     "ZetVersion=5\r\nLaunchAfterRun=%UserPath%Bin\\Zet.exe\r\n");
    EXPECT_EQ(info.Name, "Норва Зет");
    EXPECT_EQ(info.Key, "Zet");
    EXPECT_EQ(info.Version, "7.2");
    EXPECT_EQ(info.ZetVersion, "5");
    EXPECT_EQ(info.LaunchAfterRun, "%UserPath%Bin\\Zet.exe");
    EXPECT_FALSE(info.SkipShortcuts);
    EXPECT_FALSE(info.SkipUserName);
}

TEST(ProgramInfoTest, KeyComesFromTheLaunchedFileWhenNotGiven)
{
    // The key is cut from the file name, not from the whole path: v1.2\Zet.exe first loses its
    // folder, and Zet.exe then gives Zet.
    const struct {
        const char* what;
        const char* keys;
        const char* expected;
    } cases[] = {
        {"given", "ProgramKey=Zet\r\nLaunchAfterRun=%UserPath%Bin\\Other.exe\r\n", "Zet"},
        {"cut at the first dot", "LaunchAfterRun=%UserPath%Bin\\My.App.exe\r\n", "My"},
        {"a dot in a folder name is not a cut", "LaunchAfterRun=%UserPath%v1.2\\Zet.exe\r\n", "Zet"},
        {"neither", "ProgramName=Зет\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InfoOf(c.keys).Key, c.expected);
    }
}

TEST(ProgramInfoTest, SkipSwitchesAreOnOnlyForOne)
{
    // The value is compared as text once outer blanks and quotes are gone, so 01 is off although
    // it equals 1 as a number.
    const struct {
        const char* value;
        bool on;
    } cases[] = {
        {"1", true}, {"  1  ", true}, {"\"1\"", true}, {"01", false}, {"yes", false}, {"true", false},
        {"0", false}, {"", false}, {"1 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string value = c.value;
        EXPECT_EQ(InfoOf("SkipShortcuts=" + value + "\r\n").SkipShortcuts, c.on);
        EXPECT_EQ(InfoOf("SkipUserName=" + value + "\r\n").SkipUserName, c.on);
        EXPECT_FALSE(InfoOf("SkipShortcuts=" + value + "\r\n").SkipUserName);
    }
}

TEST(ProgramInfoTest, LaunchPathPutsTheUserPathForTheToken)
{
    // Backslashes turn into slashes in the setting but not in the user path. Without a user path
    // the result is empty, not the relative Bin/Zet.exe.
    const struct {
        const char* what;
        const char* launchAfterRun;
        const char* userPath;
        const char* expected;
    } cases[] = {
        {"below the user section", "%UserPath%Bin\\Zet.exe", "/home/ivan/zet/", "/home/ivan/zet/Bin/Zet.exe"},
        {"every token", "%UserPath%Bin\\Zet.exe%UserPath%", "/u/", "/u/Bin/Zet.exe/u/"},
        {"the token is case-sensitive", "%userpath%Bin\\Zet.exe", "/u/", "%userpath%Bin/Zet.exe"},
        {"a backslash in the user path stays", "%UserPath%Zet.exe", "/home/a\\b/", "/home/a\\b/Zet.exe"},
        {"a user path holding the token is not searched again", "%UserPath%Zet.exe", "/%UserPath%/",
         "/%UserPath%/Zet.exe"},
        {"no program", "", "/u/", ""},
        {"no user path", "%UserPath%Bin\\Zet.exe", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LaunchPath(c.launchAfterRun, c.userPath), c.expected);
    }
}

} // namespace
} // namespace norva
