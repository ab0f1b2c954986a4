/*
 * Checks the path from a setup's shortcut lines to desktop files on disk. The first tests take the
 * text helpers alone: argument splitting, Exec quoting, file names and whole-file writing.
 * ShortcutsTest then prepares a package, targets and a log, runs CreateGroupShortcuts over one
 * section, and compares the returned paths, the logged events and the written keys. The last test
 * covers the menu files that show the launchers as a folder. ExecWords undoes the quoting
 * independently, so Exec values are judged by what a desktop would start.
 */
#include "install/DesktopEntry.h"
#include "install/ProgramsMenu.h"
#include "install/Shortcuts.h"
#include "tests/install/InstallFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace norva {
namespace {

using test::DesktopValue;
using test::ExpectValidDesktopFile;
using test::InstallFixture;
using test::LogEvents;
using test::TempDir;
using test::ToolPresent;
namespace fs = std::filesystem;

// Reads an Exec value back the way desktops do: string escapes first, then
// field codes, then the quoting of words.
std::vector<std::string> ExecWords(const std::string& value)
{
    // The three passes can't be merged or reordered, since each removes one layer. A single
    // backslash inside a quoted word is four in the file: the first pass leaves two, the last one
    // leaves one.
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // Any other escaped character stands for itself, which covers the doubled backslash.
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::string expanded;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        if (unescaped[i] == '%') {
            // A percent sign at the very end reads the terminating null, which std::string allows,
            // and fails the expectation. EXPECT is used because ASSERT works only in functions
            // that return void.
            EXPECT_EQ(unescaped[i + 1], '%') << "field code in " << value;
            ++i;
        }
        expanded += unescaped[i];
    }
    std::vector<std::string> words;
    for (size_t i = 0; i < expanded.size();) {
        if (expanded[i] == ' ') {
            ++i;
            continue;
        }
        // Stricter than the desktop rules, which also allow bare words: DesktopExecValue is
        // expected to quote every word.
        EXPECT_EQ(expanded[i], '"') << "unquoted word in " << value;
        std::string word;
        // A backslash makes the next character literal, so an escaped quote doesn't end the word.
        for (++i; i < expanded.size() && expanded[i] != '"'; ++i) {
            if (expanded[i] == '\\')
                ++i;
            word += expanded[i];
        }
        // Steps over the closing quote. The word is kept even if empty, so an empty argument isn't
        // lost.
        ++i;
        words.push_back(word);
    }
    return words;
}

// Quotes group but don't delimit: pre"fix suf"fix is one word. A quoted nothing is one empty word,
// while an empty line has none. Backslashes are plain characters, as Windows paths need, and tabs
// separate like spaces.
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

// A round trip: the words are encoded by DesktopExecValue and decoded by ExecWords. The cases hold
// what either layer could alter, such as percent signs, shell characters, trailing backslashes,
// line breaks and an empty argument.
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
        const std::string value = DesktopExecValue(words[0], {words.begin() + 1, words.end()});
        EXPECT_EQ(ExecWords(value), words) << value;
        // A desktop file holds one key per line, so a raw line break would cut the value short and
        // turn its rest into another line.
        EXPECT_EQ(value.find('\n'), std::string::npos);
    }
}

TEST(DesktopEntryTest, EntriesPassTheDesktopChecker)
{
    TempDir dir;
    // The fields are name, program, arguments, working folder and comment. The later entries put
    // leading blanks, line breaks, backslashes and control characters where a plain copy would
    // make the file invalid.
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
    // The second write must replace both content and mode: the file exists already, without the
    // execute bit.
    ASSERT_TRUE(WriteDesktopFile(file, DirectoryEntryText("x"), true));
    EXPECT_EQ(TempDir::Read(file), DirectoryEntryText("x"));
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    // One entry in the folder means that no temporary file was left beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    // A missing parent folder is reported as a failure; the writer doesn't create it.
    EXPECT_FALSE(WriteDesktopFile(dir / "missing/x.desktop", "x", false));
}

// Only a final .lnk is dropped, in either case, and backslashes become slashes. A name that climbs
// with "..", starts at the root or has nothing before .lnk gives an empty string, which means no
// shortcut.
TEST(DesktopEntryTest, LinkNamesBecomeDesktopFileNames)
{
    struct Case {
        const char* link;
        const char* file;
    } cases[] = {
        {"Зет.lnk", "Зет.desktop"},
        {"Зет.LNK", "Зет.desktop"},
        {"Tools\\Setup.lnk", "Tools/Setup.desktop"},
        {"Readme", "Readme.desktop"},
        {"a.b.lnk", "a.b.desktop"},
        {"..\\..\\.config\\autostart\\x.lnk", ""},
        {"\\etc\\x.lnk", ""},
        {"Tools\\.lnk", ""},
        {".lnk", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutFileName(c.link), c.file) << c.link;
}

class ShortcutsTest : public InstallFixture {
protected:
    // Sets up everything a shortcut line may refer to, then runs the section. The target folder
    // must exist beforehand, because CreateGroupShortcuts makes nothing in a missing one. Zet.exe
    // gets the execute bit and Readme.txt doesn't, giving one program and one document to link to.
    std::vector<std::string> Group(const std::string& section, const std::string& lines, bool executable = false)
    {
        MakePackage({{"user\\x", "x"}}, "[" + section + "]\r\n" + lines);
        fs::create_directories(UserPath() + "Bin");
        fs::permissions(dir_.Write("Рабочее место/Bin/Zet.exe", "#!/bin/sh\n"), fs::perms::owner_exec,
                        fs::perm_options::add);
        dir_.Write("Рабочее место/Readme.txt", "read me");
        fs::create_directories(dir_ / "group");
        log_ = std::make_unique<TSetupProtocol>(dir_ / "test.log");
        return CreateGroupShortcuts(Ini(), section, dir_ / "group", UserPath(), log_.get(), nullptr, executable);
    }
    // Reads the file while log_ is still open, so it relies on events reaching the disk as they
    // are logged. A log that was never created counts as no events.
    std::vector<std::string> Logged() const
    {
        return fs::exists(dir_ / "test.log") ? LogEvents(dir_ / "test.log") : std::vector<std::string>{};
    }

    std::unique_ptr<TSetupProtocol> log_;
};

TEST_F(ShortcutsTest, SubFoldersAreMadeAndLoggedBeforeTheirShortcut)
{
    const auto written = Group("ProgramsFolder", "Shortcut_1=\"Сервис\\Утилиты\\Зет.lnk\",\"%UserPath%Bin\\Zet.exe\","
                                                 "\"/x\",\"Описание\"\r\n");
    const std::string file = dir_ / "group/Сервис/Утилиты/Зет.desktop";
    EXPECT_EQ(written, std::vector<std::string>{file});
    // Two folder levels are new, yet only the deepest is logged, ahead of the file inside it.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"IconCreated " + dir_ / "group/Сервис/Утилиты",
                                                  "IconCreated " + file}));
    EXPECT_EQ(DesktopValue(file, "Name"), "Зет");
    EXPECT_EQ(DesktopValue(file, "Exec"), "\"" + UserPath() + "Bin/Zet.exe\" \"/x\"");
    EXPECT_EQ(DesktopValue(file, "Path"), UserPath());
    EXPECT_EQ(DesktopValue(file, "Comment"), "Описание");
    ExpectValidDesktopFile(file);
    struct stat info {};
    ::stat(file.c_str(), &info);
    // Group's default asks for no execute bit, as for menu entries.
    EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
}

// A shortcut to a document opens it with the program that the desktop chose
// for its type, as the shell opens a document's shortcut; the arguments,
// which belong to programs, stay out.
TEST_F(ShortcutsTest, ProgramsAreStartedAndDocumentsOpened)
{
    const auto written = Group("ProgramsFolder", "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"/x\",\"\"\r\n"
                                                 "Shortcut_2=\"Прочти.lnk\",\"%UserPath%Readme.txt\",\"/x\",\"\"\r\n");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(DesktopValue(written[0], "Exec"), "\"" + UserPath() + "Bin/Zet.exe\" \"/x\"");
    EXPECT_EQ(DesktopValue(written[1], "Exec"), "\"xdg-open\" \"" + UserPath() + "Readme.txt\"");
    for (const std::string& file : written)
        ExpectValidDesktopFile(file);
}

// A line that can't be used is skipped without an exception, a log entry or a file. In the last
// case the number of keys is the upper limit: two keys mean that Shortcut_1 and Shortcut_2 are
// looked up, the second is absent, and Shortcut_3 is out of range.
TEST_F(ShortcutsTest, LinesThatMakeNoShortcutAreLeftOut)
{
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
         {"A.desktop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one temporary folder, so launchers and events of the previous one must
        // go first.
        fs::remove_all(dir_ / "group");
        fs::remove(dir_ / "test.log");
        const auto written = Group("DesktopIcons", c.lines);
        std::vector<std::string> expected;
        std::vector<std::string> logged;
        for (const std::string& name : c.files) {
            expected.push_back(dir_ / "group/" + name);
            logged.push_back("IconCreated " + expected.back());
        }
        EXPECT_EQ(written, expected);
        EXPECT_EQ(Logged(), logged);
        // This is where "..\A.lnk" would land if the name were allowed to leave the group folder.
        EXPECT_FALSE(fs::exists(dir_ / "A.desktop"));
    }
}

TEST_F(ShortcutsTest, DesktopLaunchersMayBeRun)
{
    const auto written = Group("DesktopIcons", "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\Zet.exe\",\"\",\"\"\r\n", true);
    ASSERT_EQ(written.size(), 1u);
    struct stat info {};
    ::stat(written[0].c_str(), &info);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
}

// The target is a usable program, so the missing or empty folder alone must explain the empty
// result. The folder must not be created either.
TEST_F(ShortcutsTest, NoFolderNoShortcuts)
{
    MakePackage({{"user\\x", "x"}}, "[DesktopIcons]\r\nShortcut_1=\"A.lnk\",\"/bin/sh\",\"\",\"\"\r\n");
    EXPECT_TRUE(CreateGroupShortcuts(Ini(), "DesktopIcons", dir_ / "none", UserPath(), nullptr, nullptr, true).empty());
    EXPECT_TRUE(CreateGroupShortcuts(Ini(), "DesktopIcons", "", UserPath(), nullptr, nullptr, true).empty());
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

TEST_F(ShortcutsTest, MenusShowTheProgramsFolderAsAFolder)
{
    const std::string apps = Applications();
    // These are only paths. The launchers aren't written, as the menu needs just their names
    // relative to the applications folder.
    const std::vector<std::string> launchers = {apps + "/Зет & Co/Зет.desktop", apps + "/Зет & Co/Сервис/Справка.desktop"};
    ASSERT_TRUE(WriteProgramsMenu(apps, "Зет & Co", launchers, nullptr));
    const std::string directory = dir_ / "home/.local/share/desktop-directories/norva-Зет & Co.directory";
    ExpectValidDesktopFile(directory);
    EXPECT_EQ(DesktopValue(directory, "Name"), "Зет & Co");
    const std::string menu = dir_ / "home/.config/menus/applications-merged/norva-Зет & Co.menu";
    const std::string text = TempDir::Read(menu);
    // File names on disk keep the plain ampersand, but inside the XML it must be escaped.
    EXPECT_NE(text.find("<Name>Зет &amp; Co</Name>"), std::string::npos);
    EXPECT_NE(text.find("<Directory>norva-Зет &amp; Co.directory</Directory>"), std::string::npos);
    // Menus name a launcher by its path below the applications folder with slashes turned into
    // dashes, so Сервис/Справка.desktop in this folder ends in Сервис-Справка.desktop.
    EXPECT_NE(text.find("<Filename>Зет &amp; Co-Зет.desktop</Filename>"), std::string::npos);
    EXPECT_NE(text.find("<Filename>Зет &amp; Co-Сервис-Справка.desktop</Filename>"), std::string::npos);
    if (ToolPresent("xmllint")) {
        // The path holds blanks and an ampersand, so the shell needs it in quotes.
        EXPECT_EQ(std::system(("xmllint --noout --nonet '" + menu + "' 2>/dev/null").c_str()), 0);
    }
    // Both kinds of slash become dashes and the control character is dropped, so the stem is a
    // single file name.
    EXPECT_EQ(ProgramsMenuFileStem("a/b\\c\x01"), "norva-a-b-c");
}

} // namespace
} // namespace norva
