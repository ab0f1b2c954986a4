// The checks of setup-pack package: one defect each in an otherwise clean
// source, and the problems it must be told with.

#include "tests/support/TempDir.h"
#include "tests/tools/PackageSource.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace norva {
namespace {

using test::ReplaceInFile;
using test::TempDir;
namespace fs = std::filesystem;

// The problem lines of the tool's error output.
std::vector<std::string> ProblemLines(const std::string& err)
{
    // Both marks are sought with a colon and a space on either side. That leaves out the closing
    // count, such as "setup-pack: 1 warning; nothing written", so the tests can compare the number
    // of lines with the number of problems.
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.find(": error: ") != std::string::npos || line.find(": warning: ") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// gtest builds a new fixture for each test, so each one starts from its own source tree and
// without an output folder.
class PackageChecksTest : public testing::Test {
protected:
    // The version in the configuration and the stamp of the main program are both 1.9.0. A source
    // where they differ draws a warning, which would spoil the tests that expect an empty error
    // output.
    PackageChecksTest() { test::MakePackageSource(dir_, "src", "1.9.0", STAMPED_1_9_0); }

    test::ToolResult Package(const std::vector<std::string>& options = {})
    {
        // The setup program is named outright, so the result does not hang on whether one lies
        // beside the tool. Extra options go last, after the source and output folders.
        std::vector<std::string> args = {"package", src_, out_, "--setup", STAMPED_1_9_0};
        args.insert(args.end(), options.begin(), options.end());
        return test::RunTool(dir_, SETUP_PACK_TOOL, args);
    }
    std::string Ini() const { return src_ + "/_setup.ini"; }

    // Must stay ahead of src_ and out_: members are initialised in the order of their declaration,
    // and both paths are built from this one.
    TempDir dir_;
    const std::string src_ = dir_ / "src";
    const std::string out_ = dir_ / "out";
};

// The ground for the table below: when the unedited source gives no message at all, the lines told
// for an edited one stem from its edit.
TEST_F(PackageChecksTest, ACleanSourcePassesWithoutAWord)
{
    const test::ToolResult result = Package();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::exists(out_ + "/_setup.dat"));
}

// Each case makes the source anew, applies its edit, packages the result and compares the problem
// lines one by one, in order, with those listed. Exit code and output folder are then checked
// against the kind of problems told.
TEST_F(PackageChecksTest, EveryDefectIsToldWithItsFileAndLine)
{
    // The function returned runs later, in the loop, so it keeps its own copy of the new text; the
    // old text is a pointer to a literal, which lives as long as the program. A failing
    // ASSERT_TRUE leaves only the inner function, and the case still goes on to run the tool.
    const auto edit = [](const char* from, std::string to) {
        return [from, to](const std::string& src) { ASSERT_TRUE(ReplaceInFile(src + "/_setup.ini", from, to)); };
    };
    // For whole files rather than lines: the parent folder is made first, as for extras/more.txt,
    // and a file already there, such as user/Bin/zet, loses its old contents.
    const auto put = [](const char* name, std::string content) {
        return [name, content](const std::string& src) {
            fs::create_directories(fs::path(src + "/" + name).parent_path());
            std::ofstream(src + "/" + name, std::ios::binary | std::ios::trunc) << content;
        };
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> defect;
        // Beginnings are enough, so a case may stop before the rest of a long message; but the
        // list must name every problem line the tool tells, in the tool's order.
        std::vector<std::string> problems;  // each "<place below src>[:<line>]: <kind>: <beginning of the text>"
    };
    const Case cases[] = {
        {"a misspelt key", edit("ProgramVersion=", "ProgramVersoin="),
         {"_setup.ini:5: error: ProgramVersoin: unknown key in [Common]; did you mean ProgramVersion?",
          "_setup.ini: warning: no ProgramVersion: the package's build is empty, the registry files record the build "
          "«.00»"}},
        {"a misspelt section", edit("[DesktopIcons]", "[DesktopIcon]"),
         {"_setup.ini:23: error: [DesktopIcon]: no section the setup reads, so it ignores the keys below it; did you "
          "mean [DesktopIcons]?"}},
        {"the main section misspelt", edit("[Common]", "[Comon]"),
         {"_setup.ini:2: error: [Comon]: no section the setup reads, so it ignores the keys below it; did you mean "
          "[Common]?",
          "_setup.ini: warning: no ProgramName", "_setup.ini: warning: no ProgramVersion",
          "_setup.ini: warning: no LaunchAfterRun: the Finish page offers no launch, and an installed user section "
          "is never recognised",
          "_setup.ini: warning: no ProgramKey, and no LaunchAfterRun to take it from"}},
        {"a key in the wrong section", edit("ProgramFolder=Зет\n", "ProgramFolder=Зет\nFileName=zet.cmn\n"),
         {"_setup.ini:13: error: FileName: unknown key in [Common]; it belongs in [UserCmn]"}},
        {"a key given twice", edit("ZetVersion=5.2\n", "ZetVersion=5.2\nProgramKey=Other\n"),
         {"_setup.ini:7: error: ProgramKey comes again in [Common]: the setup reads only the first one"}},
        {"a section given twice", edit("[UserCmn]", "[Common]\nZetVersion=5.3\n[UserCmn]"),
         {"_setup.ini:15: error: [Common] comes again: the setup reads only the first one"}},
        {"a key before any section", edit("; Зет Бухгалтерия\n", "ProgramName=Зет\n"),
         {"_setup.ini:1: error: ProgramName stands before any [section]: the setup ignores it"}},
        {"a line without its equals sign", edit("SkipUserName=1\n", "SkipUserName 1\n"),
         {"_setup.ini:9: error: neither a [section] nor a key=value line: the setup ignores it"}},
        {"no ProgramName", edit("ProgramName=Зет Бухгалтерия\n", ""),
         {"_setup.ini: warning: no ProgramName: the wizard's texts show an empty name («»)"}},
        {"a build that compares as text", edit("ProgramVersion=1.9.0", "ProgramVersion=beta"),
         {"_setup.ini:5: warning: ProgramVersion «beta» is neither a decimal number (7.15) nor a dotted build "
          "(5.2.1048): installed builds are compared with it as text",
          "user/Bin/zet: warning: the main program's build stamp is «1.9.0», ProgramVersion «beta»"}},
        {"a Boolean key that reads as no", edit("SkipShortcuts=0", "SkipShortcuts=yes"),
         {"_setup.ini:8: warning: SkipShortcuts=yes: only 1 counts as yes, any other value as no"}},
        {"a Boolean key with a leading zero", edit("SkipUserName=1", "SkipUserName=01"),
         {"_setup.ini:9: warning: SkipUserName=01: only 1 counts as yes"}},
        {"a value longer than the reader takes", edit("ProgramFolder=Зет", "ProgramFolder=" + std::string(2048, 'x')),
         {"_setup.ini:12: error: the value of ProgramFolder is 2048 characters long, and the setup reads only the "
          "first 2047"}},
        {"the token in another letter case", edit("LaunchAfterRun=%UserPath%", "LaunchAfterRun=%userpath%"),
         {"_setup.ini:7: error: LaunchAfterRun: the setup replaces only \"%UserPath%\", spelled so, not "
          "\"%userpath%\""}},
        {"a .cmn file without its section", edit("FileName=Bin\\zet.cmn\n", ""),
         {"_setup.ini:16: error: [UserCmn] has Section but no FileName: the setup writes no file"}},
        {"a shortcut target the package lacks", edit("%UserPath%Readme.txt", "%UserPath%Docs\\Readme.txt"),
         {"_setup.ini:21: error: Shortcut_2: the user section holds no %UserPath%Docs\\Readme.txt: the setup leaves "
          "this shortcut out"}},
        {"a shortcut line without quotes", edit("Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\zet\",\"\",\"\"",
                                                "Shortcut_1=Зет.lnk,%UserPath%Bin\\zet"),
         {"_setup.ini:24: error: Shortcut_1 is no shortcut line: give at least the link name and the target, each in "
          "double quotes"}},
        {"shortcuts numbered with a gap", edit("Shortcut_2=", "Shortcut_3="),
         {"_setup.ini:21: error: Shortcut_3 is never read: [ProgramsFolder] holds 2 keys, so the setup reads "
          "Shortcut_1 to Shortcut_2; number shortcuts from 1 without gaps"}},
        {"another key among the shortcuts", edit("[DesktopIcons]\n", "[DesktopIcons]\nIcon=zet.ico\n"),
         {"_setup.ini:24: error: Icon: unknown key in [DesktopIcons], where every key counts as a shortcut: only "
          "Shortcut_1 to Shortcut_2 belong here"}},
        {"a link name without .lnk", edit("Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\zet\",\"\",\"\"",
                                          "Shortcut_1=\"Зет\",\"%UserPath%Bin\\zet\",\"\",\"\""),
         {"_setup.ini:24: error: Shortcut_1: the link name «Зет» does not end in .lnk"}},
        {"a link name that leaves its folder", edit("Сервис\\Прочти", "..\\Прочти"),
         {"_setup.ini:21: error: Shortcut_2: the link name «..\\Прочти меня.lnk» leads out of the shortcut folder"}},
        {"a main program the package lacks", edit("Bin\\zet\n", "Bin\\zet.exe\n"),
         {"_setup.ini:7: error: LaunchAfterRun: the user section holds no %UserPath%Bin\\zet.exe: the Finish page "
          "cannot start it, and an installed user section is never recognised"}},
        {"an uninstall program the package lacks", [](const std::string& src) { fs::remove(src + "/user/Bin/remove"); },
         {"_setup.ini:13: error: UninstallCommand: the user section holds no %UserPath%Bin\\remove: the uninstall "
          "entry would name a program that is not there"}},
        {"a main program without a build stamp", put("user/Bin/zet", "#!/bin/sh\n"),
         {"user/Bin/zet: warning: the main program carries no build stamp, so an installed user section is never "
          "recognised: link a Linux program with -Xlinker '--package-metadata="}},
        {"a main program of another build",
         [](const std::string& src) {
             // The source already holds this file, and without overwrite_existing copy_file would
             // fail. The configuration still says 1.9.0, so the two builds now differ.
             fs::copy_file(STAMPED_1_10_0, src + "/user/Bin/zet", fs::copy_options::overwrite_existing);
         },
         {"user/Bin/zet: warning: the main program's build stamp is «1.10.0», ProgramVersion «1.9.0»: an installed "
          "user section counts as build 1.10.0"}},
        {"a character Windows-1251 lacks in the configuration", edit("ProgramName=Зет", "ProgramName=Zürich Зет"),
         {"_setup.ini:3: error: «ü» (U+00FC) cannot be written in Windows-1251, the encoding the setup reads"}},
        {"a character Windows-1251 lacks in the read-me", put("_setup.txt", "Readme\nЗет \u4E2D\n"),
         {"_setup.txt:2: error: «\u4E2D» (U+4E2D) cannot be written in Windows-1251"}},
        {"no configuration", [](const std::string& src) { fs::remove(src + "/_setup.ini"); },
         {"_setup.ini: error: missing: the package configuration is needed"}},
        {"a folder beside the two trees", put("extras/more.txt", "x"),
         {"extras: error: neither common/ nor user/ nor _setup.ini or _setup.txt: a package installs only the "
          "common/ and user/ trees"}},
        {"a file beside the two trees", put("top.txt", "x"),
         {"top.txt: error: neither common/ nor user/ nor _setup.ini or _setup.txt"}},
        {"a name Windows-1251 cannot hold", put("common/Zürich.txt", "x"),
         {"common/Zürich.txt: error: the name holds «ü» (U+00FC), which Windows-1251, the encoding of names in a "
          "pack, cannot hold"}},
        {"a name the setup takes for a drive", put("user/C:x", "x"),
         {"user/C:x: error: the name begins like a drive (\"C:\"), and extraction refuses it"}},
        {"a template key outside the family's root",
         [](const std::string& src) {
             // The replaced word is the first part of the key on the template's first line, so the
             // whole key moves out of the «Норва-Софт» branch.
             ASSERT_TRUE(ReplaceInFile(src + "/common/Profiles/Profiles.~mp", "Норва-Софт", "Другой"));
         },
         {"common/Profiles/Profiles.~mp:1: error: key [Другой\\Базы данных\\Зет] stands outside «Норва-Софт» or uses "
          "characters that keys may not; the setup fails with: Реестр: Недопустимый ключ реестра 'Другой\\Базы "
          "данных\\Зет'."}},
        {"a template line the import skips",
         [](const std::string& src) {
             ASSERT_TRUE(ReplaceInFile(src + "/common/Profiles/Profiles.~mp", "integer:12\n",
                                       "integer:12\n\"Год\" =integer:2025\n"));
         },
         {"common/Profiles/Profiles.~mp:4: error: the value name must stand in double quotes right before \"=\""}},
        {"a template character Windows-1251 lacks",
         [](const std::string& src) {
             // Windows-1251 has Cyrillic letters but no ß, so this text cannot be converted
             // although it is valid UTF-8.
             ASSERT_TRUE(ReplaceInFile(src + "/common/Profiles/Profiles.~mp", "Data", "Daten\u00DF"));
         },
         {"common/Profiles/Profiles.~mp:2: error: «\u00DF» (U+00DF) cannot be written in Windows-1251"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Edits must not add up, so the source is built again each round. The output goes too: a
        // case with mere warnings leaves a package, and the next run, which gives no --force,
        // would be refused because of it.
        fs::remove_all(src_);
        fs::remove_all(out_);
        test::MakePackageSource(dir_, "src", "1.9.0", STAMPED_1_9_0);
        c.defect(src_);
        const test::ToolResult result = Package();
        const std::vector<std::string> lines = ProblemLines(result.err);
        // An ASSERT, since the loop below uses one index for both lists; a differing count ends
        // the whole test and shows the tool's full error output.
        ASSERT_EQ(lines.size(), c.problems.size()) << result.err;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The tool puts the folder it was given in front of each place. In the first case the
            // line must begin with the path of src, followed by "/_setup.ini:5: error:
            // ProgramVersoin". A line shorter than the expected text compares unequal.
            const std::string expected = src_ + "/" + c.problems[i];
            EXPECT_EQ(lines[i].substr(0, expected.size()), expected) << result.err;
        }
        // The cases need not state the outcome, as it follows from the kinds told. A missing
        // ProgramName is only a warning: exit code 0 and a package. A misspelt key brings an error
        // besides its warning: exit code 1 and no folder.
        const bool errors = result.err.find(": error: ") != std::string::npos;
        EXPECT_EQ(result.exitCode, errors ? 1 : 0) << result.err;
        EXPECT_EQ(fs::exists(out_), !errors) << "a package is written only when no error was found";
    }
}

TEST_F(PackageChecksTest, StrictTurnsWarningsIntoFailures)
{
    // Without --strict this edit gives a warning, exit code 0 and a written package, as the table
    // above shows. The option changes the outcome, while the message still says "warning".
    ASSERT_TRUE(ReplaceInFile(Ini(), "ProgramName=Зет Бухгалтерия\n", ""));
    const test::ToolResult result = Package({"--strict"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("_setup.ini: warning: no ProgramName"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("setup-pack: 1 warning; nothing written"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out_));
}

// The finished package gets the same checks, read from its pack, and every
// entry is tested.
TEST_F(PackageChecksTest, CheckFindsInAFinishedPackageWhatPackageWould)
{
    ASSERT_EQ(Package().exitCode, 0);
    // Runs the tool anew at each call, so it serves both before and after the edits.
    const auto check = [&] { return test::RunTool(dir_, SETUP_PACK_TOOL, {"check", out_}); };
    const test::ToolResult clean = check();
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.err, "");
    EXPECT_NE(clean.out.find("entries tested, no problems"), std::string::npos) << clean.out;

    // A configuration edited after packing, read from the package as the setup reads it.
    const std::string ini = out_ + "/_setup.ini";
    // Both edits use plain ASCII, whose bytes are the same in UTF-8 and Windows-1251, so they
    // match in the converted file too.
    ASSERT_TRUE(ReplaceInFile(ini, "[DesktopIcons]", "[DesktopIcon]"));
    // Packing ends lines with CR LF, so here a carriage return marks the end of the LaunchAfterRun
    // value, where the source has a bare line feed.
    ASSERT_TRUE(ReplaceInFile(ini, "Bin\\zet\r", "Bin\\zet.exe\r"));
    const test::ToolResult edited = check();
    EXPECT_EQ(edited.exitCode, 1);
    const std::vector<std::string> lines = ProblemLines(edited.err);
    ASSERT_EQ(lines.size(), 2u) << edited.err;
    EXPECT_EQ(lines[0].rfind(ini + ":7: error: LaunchAfterRun: the user section holds no", 0), 0u) << edited.err;
    EXPECT_EQ(lines[1].rfind(ini + ":23: error: [DesktopIcon]:", 0), 0u) << edited.err;
}

TEST_F(PackageChecksTest, CheckTellsWhatOnlyAFinishedPackageCanGetWrong)
{
    // The cases here damage a finished package rather than a source, so their edits take no folder
    // and the tool is run with check.
    const auto check = [&] { return test::RunTool(dir_, SETUP_PACK_TOOL, {"check", out_}); };
    struct Case {
        const char* what;
        std::function<void()> defect;
        // Sought anywhere in the error output, so the folder in front is left out. A missing setup
        // program is told of the package folder itself, hence a text that starts with the colon.
        std::string problem;  // "<place below out>[:<line>]: error: <beginning of the text>"
    } cases[] = {
        {"a damaged entry",
         [&] {
             std::string pack = TempDir::Read(out_ + "/_setup.dat");
             // Six bytes, at offsets 50 to 55, are inverted. An inverted byte never equals the old
             // one, and the file keeps its length, so the damage shows only when the entry's data
             // is read.
             for (size_t i = 50; i < 56; ++i)  // inside the first file's stream
                 pack[i] = static_cast<char>(~pack[i]);
             std::ofstream(out_ + "/_setup.dat", std::ios::binary | std::ios::trunc) << pack;
         },
         "_setup.dat: error: damaged entry: common\\Data\\ledger.txt"},
        {"no pack", [&] { fs::remove(out_ + "/_setup.dat"); }, "_setup.dat: error: missing"},
        {"no setup program", [&] { fs::remove(out_ + "/setup"); },
         ": error: holds no setup program (setup or setup.exe)"},
        {"a setup that is no program", [&] { std::ofstream(out_ + "/setup", std::ios::trunc) << "#!/bin/sh\n"; },
         "setup: error: is no Linux (ELF) program"},
        {"a configuration in UTF-8 without its mark",
         [&] { std::ofstream(out_ + "/_setup.ini", std::ios::binary | std::ios::trunc) << test::kSourceIni; },
         "_setup.ini: error: written in UTF-8 without a byte-order mark, and the setup reads it as Windows-1251"},
        {"an entry outside the two sections",
         [&] {
             // The package command refuses a folder beside common and user, so this pack is built
             // with create, which takes such a tree.
             fs::remove(out_ + "/_setup.dat");
             dir_.Write("tree/common/a.txt", "a");
             dir_.Write("tree/extras/b.txt", "b");
             ASSERT_EQ(test::RunTool(dir_, SETUP_PACK_TOOL, {"create", out_ + "/_setup.dat", dir_ / "tree"}).exitCode,
                       0);
         },
         "_setup.dat: extras: error: lies outside common\\ and user\\: the setup installs it nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a whole package. Deleting the output first spares --force. The
        // tree folder, which the last case alone makes, is deleted as well; remove_all accepts a
        // folder that is not there.
        fs::remove_all(out_);
        fs::remove_all(dir_ / "tree");
        // Must succeed before the damage is done, or check would complain of something other than
        // the case's defect.
        ASSERT_EQ(Package().exitCode, 0);
        c.defect();
        const test::ToolResult result = check();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.problem), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace norva
