// The Desktop Entry and menu files that stand for shortcuts and menu
// folders on POSIX desktops.
#include "platform/Shortcuts.h"
#include "platform/posix/DesktopEntry.h"
#include "platform/posix/ProgramsMenu.h"
#include "tests/support/Environment.h"
#include "tests/support/ShortcutReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>

namespace norva::platform::posix {
namespace {

using test::DesktopValue;
using test::ExecWords;
using test::ExpectValidDesktopFile;
using test::TempDir;
using test::ToolPresent;
namespace fs = std::filesystem;

// Quotes group text without ending a word, so pre"fix suf"fix stays one word. A pair of quotes
// with nothing between them gives an empty word, while a run of blanks gives none. Backslashes are
// ordinary characters here, as the Windows path shows.
TEST(DesktopEntryTest, ArgumentsSplitAtBlanksOutsideQuotes)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"  /a   /b ", {"/a", "/b"}},
        {"/config \"C:\\My Files\\x.ini\" -v", {"/config", "C:\\My Files\\x.ini", "-v"}},
        {"\"\"", {""}},
        {"pre\"fix suf\"fix", {"prefix suffix"}},
        {"\t-t\t", {"-t"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitArguments(c.line), c.words) << c.line;
}

// A round trip: the words are packed into one Exec value and ExecWords takes them apart again.
// Shell characters, percent signs, backslashes, line breaks and empty words must all come back
// unchanged, with no field code such as %f expanded.
TEST(DesktopEntryTest, ExecWordsReachTheProgramExactlyAsGiven)
{
    const std::vector<std::vector<std::string>> cases = {
        {"/opt/Зет/Bin/Zet.exe"},
        {"/opt/My Programs/zet", "-p", "100%", "%f"},
        {"/opt/zet", "$(rm -rf ~)", "`id`", "a;b|c&d>e<f", "'single'", "\"double\""},
        {"/opt/back\\slash", "C:\\Data\\", "\\\\server\\share"},
        {"/opt/zet", "line\nbreak", "tab\there", ""},
    };
    for (const std::vector<std::string>& words : cases) {
        // The first word is the program, the rest are its arguments; a case with one word passes
        // an empty list.
        const std::string value = DesktopExecValue(words[0], {words.begin() + 1, words.end()});
        EXPECT_EQ(ExecWords(value), words) << value;
        // A desktop file holds one key on each line, so a raw line break would cut the value short
        // and turn its rest into a line of its own.
        EXPECT_EQ(value.find('\n'), std::string::npos);
    }
}

TEST(DesktopEntryTest, EntriesPassTheDesktopChecker)
{
    TempDir dir;
    // Leading blanks, line breaks, a backslash at the end and control characters cannot stand in a
    // key's line as they are, so the text must be escaped or altered before the checker accepts
    // it.
    const TDesktopEntry entries[] = {
        {"Зет", "/opt/Зет/Bin/Zet.exe", {"-p", "100%"}, "/opt/Зет/", "Запуск Зет"},
        {" leading blank", "/opt/$x", {"`id`", "a\\b"}, "", ""},
        {"line\nbreak\\", "/opt/a b", {}, "/opt/a b/", "tab\tand\x01control"},
    };
    int n = 0;
    for (const TDesktopEntry& entry : entries) {
        const std::string file = dir / ("e" + std::to_string(n++) + ".desktop");
        ASSERT_TRUE(WriteDesktopFile(file, DesktopEntryText(entry), false));
        ExpectValidDesktopFile(file);
        EXPECT_EQ(DesktopValue(file, "Type"), "Application");
    }
    const std::string folder = dir / "menu.directory";
    ASSERT_TRUE(WriteDesktopFile(folder, DirectoryEntryText("Зет & Co <1>"), false));
    ExpectValidDesktopFile(folder);
}

TEST(DesktopEntryTest, WritingReplacesWholeAndSetsTheExecuteBitOnRequest)
{
    TempDir dir;
    const std::string file = dir / "x.desktop";
    ASSERT_TRUE(WriteDesktopFile(file, "old", false));
    // The second write meets an existing file that has no execute bit, so it must replace the
    // content and set the bit as well.
    ASSERT_TRUE(WriteDesktopFile(file, DirectoryEntryText("x"), true));
    EXPECT_EQ(TempDir::Read(file), DirectoryEntryText("x"));
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    // A single entry in the folder shows that neither write left a helper file beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    // A missing parent folder is not made on the way; the write fails.
    EXPECT_FALSE(WriteDesktopFile(dir / "missing/x.desktop", "x", false));
}

// A desktop's own home, so that the menu files land in the test's folder.
class DesktopHomeTest : public testing::Test {
protected:
    DesktopHomeTest()
    {
        test::SetEnvironment("HOME", dir_ / "home");
        test::SetEnvironment("XDG_DATA_HOME", dir_ / "home/.local/share");
        test::SetEnvironment("XDG_CONFIG_HOME", dir_ / "home/.config");
    }
    // The variables belong to the whole process, so they are removed here, before dir_ and the
    // folders they name go away.
    ~DesktopHomeTest() override
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            test::UnsetEnvironment(name);
    }

    // As a member it is ready before the constructor's body takes paths from it, and it outlives
    // the destructor's body.
    TempDir dir_;
};

// A shortcut to a document opens it with the program that the desktop chose
// for its type, as the shell opens a document's shortcut; the arguments,
// which belong to programs, stay out. Programs get theirs word for word.
TEST_F(DesktopHomeTest, ProgramsAreStartedAndDocumentsOpened)
{
    // The program gets a script line and an execute bit, the document neither; they are the two
    // kinds of target that WriteShortcut has to tell apart.
    const std::string program = dir_.Write("Рабочее место/Bin/Zet", "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    const std::string readme = dir_.Write("Рабочее место/Readme.txt", "read me");
    const std::string started = dir_ / "Зет.desktop";
    const std::string opened = dir_ / "Прочти.desktop";
    // The arguments come as one string and are split at blanks outside quotes, so /x "a b" reaches
    // the program as the two words /x and a b.
    ASSERT_TRUE(WriteShortcut(started, {program, "/x \"a b\"", dir_ / "Рабочее место/", "Описание"}, false));
    ASSERT_TRUE(WriteShortcut(opened, {readme, "/x", "", ""}, false));
    EXPECT_EQ(test::ReadShortcut(started),
              (test::ShortcutFields {program, {"/x", "a b"}, dir_ / "Рабочее место/", "Описание"}));
    // WriteShortcut is given no display name; the entry's name is the file name without its
    // extension.
    EXPECT_EQ(DesktopValue(started, "Name"), "Зет");
    EXPECT_EQ(test::ReadShortcut(opened), (test::ShortcutFields {"xdg-open", {readme}, "", ""}));
    // An empty working directory leaves the key out instead of writing it with no value.
    EXPECT_EQ(DesktopValue(opened, "Path"), "<missing>");
    for (const std::string& file : {started, opened})
        ExpectValidDesktopFile(file);
    // Desktops start only launchers on the desktop that may be run.
    struct stat info {};
    ::stat(started.c_str(), &info);
    EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
    ASSERT_TRUE(WriteShortcut(started, {program, "", "", ""}, true));
    ::stat(started.c_str(), &info);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
}

TEST_F(DesktopHomeTest, MenusShowTheProgramsFolderAsAFolder)
{
    const std::string apps = dir_ / "home/.local/share/applications";
    // The second launcher lies one folder deeper, to show how nested folders enter the names that
    // the menu lists.
    const std::vector<std::string> launchers = {apps + "/Зет & Co/Зет.desktop", apps + "/Зет & Co/Сервис/Справка.desktop"};
    ASSERT_TRUE(ShowMenuFolder(apps, "Зет & Co", launchers));
    const std::string directory = dir_ / "home/.local/share/desktop-directories/norva-Зет & Co.directory";
    ExpectValidDesktopFile(directory);
    EXPECT_EQ(DesktopValue(directory, "Name"), "Зет & Co");
    const std::string menu = dir_ / "home/.config/menus/applications-merged/norva-Зет & Co.menu";
    const std::string text = TempDir::Read(menu);
    EXPECT_NE(text.find("<Name>Зет &amp; Co</Name>"), std::string::npos);
    EXPECT_NE(text.find("<Directory>norva-Зет &amp; Co.directory</Directory>"), std::string::npos);
    // The menu names a launcher by its path below the applications folder with each slash turned
    // into a hyphen: "Зет & Co/Зет.desktop" becomes "Зет & Co-Зет.desktop". The ampersand is then
    // escaped for XML, which the directory file does not need.
    EXPECT_NE(text.find("<Filename>Зет &amp; Co-Зет.desktop</Filename>"), std::string::npos);
    EXPECT_NE(text.find("<Filename>Зет &amp; Co-Сервис-Справка.desktop</Filename>"), std::string::npos);
    if (ToolPresent("xmllint")) {
        // The path holds blanks and an ampersand, so it is quoted for the shell.
        EXPECT_EQ(std::system(("xmllint --noout --nonet '" + menu + "' 2>/dev/null").c_str()), 0);
    }
    // Both kinds of slash become hyphens and the control character is dropped, which leaves a stem
    // that cannot lead into another folder.
    EXPECT_EQ(ProgramsMenuFileStem("a/b\\c\x01"), "norva-a-b-c");
}

} // namespace
} // namespace norva::platform::posix
