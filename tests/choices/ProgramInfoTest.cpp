/*
 * Checks how ReadProgramInfo fills a TProgramInfo from a setup file, and how ProgramPath turns the
 * configured launch path into one on disk. The reading tests go through InfoOf, which writes a
 * small file and parses it, so encoding and value trimming are covered too. The ProgramPath tests
 * pass strings directly: one covers the token and the separators, the other builds a folder tree
 * because its results depend on the names found there. Expected paths differ by platform, so parts
 * of the tables are compiled for Windows or for other systems only.
 */
#include "choices/ProgramInfo.h"

#include "config/Cp1251.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace norva {
namespace {

// Takes only the lines below the [Common] header, each ending in \r\n. The text is UTF-8 in this
// source and is converted to code page 1251 for the file.
TProgramInfo InfoOf(const std::string& commonSection)
{
    // Declared before ini so that it is destroyed after it; the result is built while both still
    // exist.
    const test::TempDir dir;
    const TSetupIniFile ini(dir.Write("_setup.ini", Utf8ToCp1251("[Common]\r\n" + commonSection)));
    return ReadProgramInfo(ini);
}

// The name comes back as UTF-8 although the file holds code page 1251. LaunchAfterRun keeps its
// %UserPath% token, since ProgramPath replaces that later, and both switches are false when their
// keys are absent.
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
    // Without ProgramKey the key is the launched file's name up to its first dot:
    // "%UserPath%Bin\My.App.exe" gives "My.App.exe" and then "My". The folder has to come off
    // first, or the dot in "v1.2" would end the key too early.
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
    // The value is compared as text once outer blanks and quotes are gone, so "01" is off although
    // it equals one as a number.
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
        // Setting one switch must not turn on the other.
        EXPECT_FALSE(InfoOf("SkipShortcuts=" + value + "\r\n").SkipUserName);
    }
}

TEST(ProgramInfoTest, ProgramPathPutsTheUserPathForTheToken)
{
    // Replacement is a single pass, so a token inside the user path survives. Outside Windows the
    // configured backslashes become slashes but those of the user path stay: "/home/a\b/" with
    // "%UserPath%Zet.exe" gives "/home/a\b/Zet.exe". Converting after the replacement would break
    // that row. An empty user path gives an empty result even when a program is configured.
    const struct {
        const char* what;
        const char* launchAfterRun;
        const char* userPath;
        const char* expected;
    } cases[] = {
#ifdef _WIN32
        {"below the user section", "%UserPath%Bin\\Zet.exe", "C:\\Zet\\", "C:\\Zet\\Bin\\Zet.exe"},
        {"every token", "%UserPath%Bin\\Zet.exe%UserPath%", "C:\\u\\", "C:\\u\\Bin\\Zet.exeC:\\u\\"},
        {"the token is case-sensitive", "%userpath%Bin\\Zet.exe", "C:\\u\\", "%userpath%Bin\\Zet.exe"},
        {"a user path holding the token is not searched again", "%UserPath%Zet.exe", "C:\\%UserPath%\\",
         "C:\\%UserPath%\\Zet.exe"},
        {"no program", "", "C:\\u\\", ""},
#else
        {"below the user section", "%UserPath%Bin\\Zet.exe", "/home/ivan/zet/", "/home/ivan/zet/Bin/Zet.exe"},
        {"every token", "%UserPath%Bin\\Zet.exe%UserPath%", "/u/", "/u/Bin/Zet.exe/u/"},
        {"the token is case-sensitive", "%userpath%Bin\\Zet.exe", "/u/", "%userpath%Bin/Zet.exe"},
        {"a backslash in the user path stays", "%UserPath%Zet.exe", "/home/a\\b/", "/home/a\\b/Zet.exe"},
        {"a user path holding the token is not searched again", "%UserPath%Zet.exe", "/%UserPath%/",
         "/%UserPath%/Zet.exe"},
        {"no program", "", "/u/", ""},
#endif
        {"no user path", "%UserPath%Bin\\Zet.exe", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProgramPath(c.launchAfterRun, c.userPath), c.expected);
    }
}

// A file that an older install spelled otherwise is the one a program path
// names, as extraction would have replaced it, and a new file goes into the
// folder that the install's files are in; a link below the user path is
// never looked through.
TEST(ProgramInfoTest, ProgramPathFindsTheInstalledSpelling)
{
    test::TempDir dir;
    const std::string user = dir / "user/";
    dir.Write("user/BIN/zet.exe", "old");
    dir.Write("user/Data/Zet.exe", "exact");
    // Differs from the file above only in case, so that where both can exist the exact spelling
    // has to win.
    dir.Write("user/Data/ZET.EXE", "other");
    // A match that must not be used: the rows that go through the link, through ".." or by an
    // absolute path would find this file if the search left the user path.
    dir.Write("outside/Bin/zet.exe", "outside");
#ifndef _WIN32
    // Windows makes links by privilege only; its own tests plant junctions.
    std::filesystem::create_directory_symlink(dir / "outside/Bin", dir / "user/Linked");
#endif
    const auto below = [&](const std::string& path) { return test::TempDir::Native(user + path); };
    // Each part takes the spelling found on disk until one is missing, and the rest stays as
    // configured: "bin\New\x.exe" becomes "BIN/New/x.exe". The ".." row keeps its dots and its
    // "Zet.exe", as nothing outside the user path is matched.
    const struct {
        const char* what;
        std::string configured;
        std::string expected;
    } cases[] = {
        {"folder and file spelled otherwise", "%UserPath%Bin\\Zet.exe", below("BIN/zet.exe")},
        {"the exact spelling first", "%UserPath%Data\\Zet.exe", below("Data/Zet.exe")},
        {"a new file in a folder spelled otherwise", "%UserPath%Bin\\Other.exe", below("BIN/Other.exe")},
        {"new folders below one spelled otherwise", "%UserPath%bin\\New\\x.exe", below("BIN/New/x.exe")},
        {"no folder of that name", "%UserPath%Other\\x.exe", below("Other/x.exe")},
#ifndef _WIN32
        {"through a link", "%UserPath%Linked\\Zet.exe", below("Linked/Zet.exe")},
#endif
        {"out of the user path", "%UserPath%..\\outside\\Bin\\Zet.exe", below("../outside/Bin/Zet.exe")},
        {"not below the user path", dir / "OUTSIDE/bin/zet.exe", dir / "OUTSIDE/bin/zet.exe"},
    };
    // All rows share one tree, so they rely on ProgramPath creating nothing: a folder made for one
    // row could change the answer of another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProgramPath(c.configured, user), c.expected);
    }
}

} // namespace
} // namespace norva
