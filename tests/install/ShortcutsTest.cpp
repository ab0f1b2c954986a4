/*
 * Checks how the shortcut lines of a setup ini become shortcut files, first the translation of
 * link names alone, then whole groups written by CreateGroupShortcuts. The fixture's Group method
 * prepares a package with one ini section, the files that shortcuts may point to, a target folder
 * and a log, and returns the paths written. Tests compare that list with the log and with the
 * fields read back from the files. Expectations differ between Windows and POSIX desktops where
 * documents and execute bits are concerned.
 */
#include "install/Shortcuts.h"
#include "tests/install/InstallFixture.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace norva {
namespace {

using test::InstallFixture;
using test::LogEvents;
using test::ReadShortcut;
using test::ShortcutFields;
using test::ShortcutFile;
using test::TempDir;
namespace fs = std::filesystem;

TEST(ShortcutFileNameTest, LinkNamesBecomeTheSystemsShortcutFiles)
{
    // Only a final ".lnk" is dropped, in either letter case, so "a.b.lnk" keeps "a.b" and "Readme"
    // passes as it is. Names that climb out with "..", start at the root or leave nothing before
    // the extension are refused with an empty result.
    struct Case {
        const char* link;
        const char* file;  // without the extension; empty: refused
    } cases[] = {
        {"Зет.lnk", "Зет"},
        {"Зет.LNK", "Зет"},
        {"Tools\\Setup.lnk", "Tools/Setup"},
        {"Readme", "Readme"},
        {"a.b.lnk", "a.b"},
        {"..\\..\\.config\\autostart\\x.lnk", ""},
        {"\\etc\\x.lnk", ""},
        {"Tools\\.lnk", ""},
        {".lnk", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutFileName(c.link), *c.file == '\0' ? "" : ShortcutFile(c.file)) << c.link;
}

class ShortcutsTest : public InstallFixture {
protected:
    // May be called more than once in a test. The group folder is kept between calls, and the new
    // log continues the same test.log file, so a test that wants a clean slate has to remove both.
    std::vector<std::string> Group(const std::string& section, const std::string& lines, bool onDesktop = false)
    {
        MakePackage({{"user\\x", "x"}}, "[" + section + "]\r\n" + lines);
        const std::string program = dir_.Write("Рабочее место/Bin/Zet.exe", "#!/bin/sh\n");
        // Zet.exe gets the owner's execute bit and Readme.txt does not, which gives the tests one
        // program and one document.
        fs::permissions(TempDir::Utf8Path(program), fs::perms::owner_exec, fs::perm_options::add);
        dir_.Write("Рабочее место/Readme.txt", "read me");
        fs::create_directories(TempDir::Utf8Path(dir_ / "group"));
        log_ = std::make_unique<TSetupProtocol>(dir_ / "test.log");
        return CreateGroupShortcuts(Ini(), section, dir_ / "group", UserPath(), log_.get(), nullptr, onDesktop);
    }
    std::vector<std::string> Logged() const
    {
        // The log file appears with its first entry, so no file means nothing was logged.
        return fs::exists(TempDir::Utf8Path(dir_ / "test.log")) ? LogEvents(dir_ / "test.log")
                                                                 : std::vector<std::string> {};
    }
    std::string Program() const { return UserPath() + TempDir::Native("Bin/Zet.exe"); }

    std::unique_ptr<TSetupProtocol> log_;
};

TEST_F(ShortcutsTest, SubFoldersAreMadeAndLoggedBeforeTheirShortcut)
{
    // Inside a quoted field a doubled quote stands for one, so the third field reads /x "a b" and
    // is split into the two arguments "/x" and "a b".
    const auto written = Group("ProgramsFolder", "Shortcut_1=\"Сервис\\Утилиты\\Зет.lnk\",\"%UserPath%Bin\\Zet.exe\","
                                                 "\"/x \"\"a b\"\"\",\"Описание\"\r\n");
    const std::string file = ShortcutFile(dir_ / "group/Сервис/Утилиты/Зет");
    EXPECT_EQ(written, std::vector<std::string> {file});
    // One entry covers the nested folders: the deepest is logged, its parent "Сервис" is not. The
    // returned list holds the shortcut alone.
    EXPECT_EQ(Logged(), (std::vector<std::string> {"IconCreated " + dir_ / "group/Сервис/Утилиты",
                                                   "IconCreated " + file}));
    EXPECT_EQ(ReadShortcut(file), (ShortcutFields {Program(), {"/x", "a b"}, UserPath(), "Описание"}));
#ifndef _WIN32
    EXPECT_EQ(test::DesktopValue(file, "Name"), "Зет");
    test::ExpectValidDesktopFile(file);
    struct stat info {};
    ::stat(file.c_str(), &info);
    // Written without the desktop flag, so the file must not be executable.
    EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
#endif
}

// A shortcut to a document opens it with the program chosen for its type:
// the shell does that with the document's own shortcut, a POSIX desktop
// through its opener, which is given the document alone.
TEST_F(ShortcutsTest, ProgramsAreStartedAndDocumentsOpened)
{
    const auto written = Group("ProgramsFolder", "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"/x\",\"\"\r\n"
                                                 "Shortcut_2=\"Прочти.lnk\",\"%UserPath%Readme.txt\",\"/x\",\"\"\r\n");
    // The checks below index both elements, so a wrong count has to stop the test here.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(ReadShortcut(written[0]), (ShortcutFields {Program(), {"/x"}, UserPath(), ""}));
#ifdef _WIN32
    EXPECT_EQ(ReadShortcut(written[1]), (ShortcutFields {UserPath() + "Readme.txt", {"/x"}, UserPath(), ""}));
#else
    EXPECT_EQ(ReadShortcut(written[1]), (ShortcutFields {"xdg-open", {UserPath() + "Readme.txt"}, UserPath(), ""}));
    for (const std::string& file : written)
        test::ExpectValidDesktopFile(file);
#endif
}

TEST_F(ShortcutsTest, LinesThatMakeNoShortcutAreLeftOut)
{
    // The relative target is refused although Bin holds a file of that very name: a target is not
    // searched for. In the last case the two keys are read as numbers 1 and 2, and number 2 does
    // not exist.
    struct Case {
        const char* what;
        const char* lines;
        std::vector<std::string> files;
    } cases[] = {
        {"a missing target", "Shortcut_1=\"A.lnk\",\"%UserPath%Bin\\None.exe\",\"\",\"\"\r\n", {}},
        {"a relative target", "Shortcut_1=\"A.lnk\",\"Zet.exe\",\"\",\"\"\r\n", {}},
        {"a folder as target", "Shortcut_1=\"A.lnk\",\"%UserPath%Bin\",\"\",\"\"\r\n", {}},
        {"a link name only", "Shortcut_1=\"A.lnk\"\r\n", {}},
        {"a link name leading out", "Shortcut_1=\"..\\A.lnk\",\"%UserPath%Bin\\Zet.exe\",\"\",\"\"\r\n", {}},
        {"keys 1 and 3: two keys, so 3 is never read",
         "Shortcut_1=\"A.lnk\",\"%UserPath%Bin\\Zet.exe\",\"\",\"\"\r\n"
         "Shortcut_3=\"C.lnk\",\"%UserPath%Bin\\Zet.exe\",\"\",\"\"\r\n",
         {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table shares one fixture, so the folder and log of the previous case are removed
        // first; otherwise its shortcuts and entries would be taken for this one's.
        fs::remove_all(TempDir::Utf8Path(dir_ / "group"));
        fs::remove(TempDir::Utf8Path(dir_ / "test.log"));
        const auto written = Group("DesktopIcons", c.lines);
        std::vector<std::string> expected;
        std::vector<std::string> logged;
        for (const std::string& name : c.files) {
            expected.push_back(ShortcutFile(dir_ / "group/" + name));
            logged.push_back("IconCreated " + expected.back());
        }
        EXPECT_EQ(written, expected);
        EXPECT_EQ(Logged(), logged);
        // "..\A.lnk" seen from the group folder would land exactly here, one level up.
        EXPECT_FALSE(fs::exists(TempDir::Utf8Path(ShortcutFile(dir_ / "A"))));
    }
}

#ifndef _WIN32
TEST_F(ShortcutsTest, DesktopLaunchersMayBeRun)
{
    // The last argument marks the group as a desktop one, which is what adds the execute bit
    // checked below.
    const auto written = Group("DesktopIcons", "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"\",\"\"\r\n", true);
    ASSERT_EQ(written.size(), 1u);
    struct stat info {};
    ::stat(written[0].c_str(), &info);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
}
#endif

// A shortcut of an earlier run is replaced whole.
TEST_F(ShortcutsTest, AnEarlierShortcutIsReplaced)
{
    // Both calls use the same link name and thus the same file. Target, arguments and description
    // all differ, so a leftover from the first would show.
    Group("DesktopIcons", "Shortcut_1=\"Зет.lnk\",\"%UserPath%Readme.txt\",\"old\",\"старый\"\r\n");
    const auto written = Group("DesktopIcons", "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"new\",\"новый\"\r\n");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(ReadShortcut(written[0]), (ShortcutFields {Program(), {"new"}, UserPath(), "новый"}));
    // Counts the directory's entries: the old shortcut must not remain as a backup or under
    // another name.
    EXPECT_EQ(std::distance(fs::directory_iterator(TempDir::Utf8Path(dir_ / "group")), fs::directory_iterator()), 1);
}

TEST_F(ShortcutsTest, NoFolderNoShortcuts)
{
    // The target is an absolute path, which a POSIX system has, so the line itself is no reason to
    // skip it; the missing or empty folder is.
    MakePackage({{"user\\x", "x"}}, "[DesktopIcons]\r\nShortcut_1=\"A.lnk\",\"/bin/sh\",\"\",\"\"\r\n");
    EXPECT_TRUE(CreateGroupShortcuts(Ini(), "DesktopIcons", dir_ / "none", UserPath(), nullptr, nullptr, true).empty());
    EXPECT_TRUE(CreateGroupShortcuts(Ini(), "DesktopIcons", "", UserPath(), nullptr, nullptr, true).empty());
    // A group folder that does not exist is not created on the way.
    EXPECT_FALSE(fs::exists(TempDir::Utf8Path(dir_ / "none")));
}

} // namespace
} // namespace norva
