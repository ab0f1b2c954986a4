/*
 * Checks TIniFile on real files in a temporary folder: first reading, then writing, then removing
 * a section, and last the writes that are refused. Reading and writing are driven by tables of
 * cases that hold the complete file text, so exact bytes are compared, including line breaks and
 * encoding. Values pass through the class in UTF-8 while the files are written in Windows-1251. A
 * write goes through to the file at once, and a refused one must leave both the file and the
 * object as they were.
 */
#include "config/Cp1251.h"
#include "config/IniFile.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>

namespace norva {
namespace {

using test::TempDir;

// Reading: the file is written in Windows-1251 unless a case says otherwise.
struct ReadCase {
    const char* what;
    // Raw bytes of the file, which is why texts with Cyrillic letters go through Utf8ToCp1251
    // first.
    std::string file;
    const char* section;
    const char* key;
    // In UTF-8. "<default>" stands for a key that was not found, which differs from a key with an
    // empty value.
    std::string expected;
};

// Found by GoogleTest through the argument type, so a failure names the case and does not dump the
// bytes of the structure.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.what;
}

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsValue)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    const TIniFile ini(dir.Write("a.ini", c.file));
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.what;
}

// Only the first section of a name counts, and in it the first key of a name; a later section with
// the same name is not merged, so a key found only there gives the default. One matching pair of
// quotes is removed after the blanks. The UTF-16 text contains NUL bytes, so its length of 18 is
// given: two bytes of mark and eight characters of two bytes. Test names use the index because the
// descriptions contain blanks and punctuation, which GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    testing::Values(
        ReadCase{"plain", "[Common]\r\nProgramName=Zet\r\n", "Common", "ProgramName", "Zet"},
        ReadCase{"section and key ignore Latin case", "[COMMON]\nprogramname=Zet\n", "Common", "ProgramName", "Zet"},
        ReadCase{"Cyrillic names ignore case", Utf8ToCp1251("[Общие]\nИМЯ=1\n"), "общие", "имя", "1"},
        ReadCase{"Cyrillic value converted", Utf8ToCp1251("[A]\nk=Программа\n"), "A", "k", "Программа"},
        ReadCase{"blanks around names and value", "  [ A ]  \n\t k \t=  v w \t\n", "A", "k", "v w"},
        ReadCase{"double quotes removed", "[A]\nk= \"abc\" \n", "A", "k", "abc"},
        ReadCase{"single quotes removed", "[A]\nk='abc'\n", "A", "k", "abc"},
        ReadCase{"only one pair removed", "[A]\nk=\"\"abc\"\"\n", "A", "k", "\"abc\""},
        ReadCase{"unmatched quotes kept", "[A]\nk=\"abc'\n", "A", "k", "\"abc'"},
        ReadCase{"lone quote kept", "[A]\nk=\"\n", "A", "k", "\""},
        ReadCase{"two quoted fields lose the outer pair", "[A]\nk=\"a\",\"b\"\n", "A", "k", "a\",\"b"},
        ReadCase{"empty value is not the default", "[A]\nk=\n", "A", "k", ""},
        ReadCase{"missing key", "[A]\nk=1\n", "A", "other", "<default>"},
        ReadCase{"missing section", "[A]\nk=1\n", "B", "k", "<default>"},
        ReadCase{"key of another section", "[A]\n[B]\nk=1\n", "A", "k", "<default>"},
        ReadCase{"key before any section", "k=1\n[A]\n", "A", "k", "<default>"},
        ReadCase{"first of duplicate keys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        ReadCase{"first of duplicate sections", "[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n", "A", "k", "1"},
        ReadCase{"duplicate section is not merged", "[A]\nk=1\n[a]\nj=3\n", "A", "j", "<default>"},
        ReadCase{"value keeps further equals signs", "[A]\nk=a=b\n", "A", "k", "a=b"},
        ReadCase{"blank lines and junk lines between", "[A]\n\nno equals here\n;k=0\n\nk=1\n", "A", "k", "1"},
        ReadCase{"comment line is no key", "[A]\n;k=1\n", "A", ";k", "<default>"},
        ReadCase{"section without closing bracket", "[A\nk=1\n", "A", "k", "1"},
        ReadCase{"over-long value cut to 2047", "[A]\nk=" + std::string(3000, 'x') + "\n", "A", "k",
                 std::string(2047, 'x')},
        ReadCase{"cut counts characters, not bytes", Utf8ToCp1251("[A]\nk=" + [] {
                     // 2100 letters are 2100 bytes in the file but 4200 in UTF-8. The expected
                     // 2047 letters take 4094 bytes, so a cut made by UTF-8 bytes would keep too
                     // few of them.
                     std::string s;
                     for (int i = 0; i < 2100; ++i)
                         s += "ж";
                     return s;
                 }() + "\n"),
                 "A", "k",
                 [] {
                     std::string s;
                     for (int i = 0; i < 2047; ++i)
                         s += "ж";
                     return s;
                 }()},
        ReadCase{"UTF-8 with byte-order mark", "\xEF\xBB\xBF[A]\nk=Программа\n", "A", "k", "Программа"},
        ReadCase{"UTF-16 with byte-order mark", std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0\x3F\x04\n\0", 18), "A", "k",
                 "п"},
        ReadCase{"last line without line break", "[A]\nk=1", "A", "k", "1"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return "case" + std::to_string(info.index); });

// The constructor accepts a missing file without an error, which lets a first write create it.
TEST(IniFileTest, MissingFileReadsAsEmpty)
{
    TempDir dir;
    const TIniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "d");
    EXPECT_TRUE(ini.ReadSection("A").empty());
}

#ifndef _WIN32
// FIFOs and devices are POSIX files.
TEST(IniFileTest, AnythingButAPlainFileReadsAsEmpty)
{
    TempDir dir;
    // Opening a FIFO without a writer would wait forever, and /dev/zero has no end. The second is
    // reached through a link, so the kind of file has to be judged at the link's target.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    for (const char* name : {"fifo.ini", "zero.ini"}) {
        const TIniFile ini(dir / name);
        EXPECT_TRUE(ini.ReadSections().empty()) << name;
    }
}
#endif

#ifndef _WIN32
// Symbolic links need a privilege on Windows; the Win32 layer tests its own links.
// A symbolic or a hard link planted under an ini file's name, leading to a
// file elsewhere: the values are read through it, but a write never reaches
// that file; the name gets a file of its own, which later lines append to.
TEST(IniFileTest, AWriteReplacesALinkInsteadOfAppendingThroughIt)
{
    using Plant = void (*)(const std::string& target, const std::string& name);
    const std::pair<const char*, Plant> links[] = {
        {"symbolic", [](const std::string& t, const std::string& n) { std::filesystem::create_symlink(t, n); }},
        {"hard", [](const std::string& t, const std::string& n) { std::filesystem::create_hard_link(t, n); }},
    };
    for (const auto& [kind, plant] : links) {
        SCOPED_TRACE(kind);
        TempDir dir;
        // The target comes first, as a hard link can be made only to a file that exists.
        const std::string outside = dir.Write("outside.ini", "[A]\r\nk=1\r\n");
        const std::string name = dir / "a.ini";
        plant(outside, name);
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
        // The first write puts a regular file in place of the link and carries the old lines over;
        // the second has to work on that new file.
        ini.WriteString("A", "n", "2");
        ini.WriteString("A", "m", "3");
        EXPECT_EQ(TempDir::Read(outside), "[A]\r\nk=1\r\n");
        EXPECT_FALSE(std::filesystem::is_symlink(name));
        // A count of 1 shows that the name no longer shares its data with the outside file.
        EXPECT_EQ(std::filesystem::hard_link_count(name), 1u);
        EXPECT_EQ(TempDir::Read(name), "[A]\r\nk=1\r\nn=2\r\nm=3\r\n");
    }
}
#endif

TEST(IniFileTest, KeyListInFileOrderWithoutJunkLines)
{
    TempDir dir;
    const TIniFile ini(dir.Write("a.ini", "[A]\nz=1\n\nnot a key\na=2\nM=3\nz=4\n[B]\nq=5\n"));
    // A repeated key is listed again, and the names keep the letter case of the file although the
    // section is found without regard to it.
    EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"z", "a", "M", "z"}));
    EXPECT_TRUE(ini.ReadSection("C").empty());
}

TEST(IniFileTest, SectionListAndKeyPresence)
{
    TempDir dir;
    // The key before the first section and the line "; [C]" produce no section, while "[ ]"
    // produces one with an empty name.
    const TIniFile ini(dir.Write("a.ini", Utf8ToCp1251("x=0\n[Б]\nPassword=\n; [C]\n[admin]\nk=1\n[б]\nq=2\n[ ]\n")));
    // A name that comes again in another letter case is the same section.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Б", "admin", ""}));
    // The value is empty, so presence does not depend on there being a value.
    EXPECT_TRUE(ini.ValueExists("б", "password"));
    // This key stands only under the second "[б]", which is not merged into the first.
    EXPECT_FALSE(ini.ValueExists("Б", "q"));
    EXPECT_FALSE(ini.ValueExists("admin", "Password"));
    EXPECT_FALSE(TIniFile(dir / "none.ini").ValueExists("A", "k"));
    EXPECT_TRUE(TIniFile(dir / "none.ini").ReadSections().empty());
}

TEST(IniFileTest, KeyListStopsAtItsBufferSize)
{
    // 2000 names of 9 characters take 20000 characters with their terminators.
    std::string text = "[A]\n";
    for (int i = 0; i < 2000; ++i)
        text += "Key_" + std::to_string(10000 + i) + "=1\n";
    TempDir dir;
    const TIniFile ini(dir.Write("a.ini", text));
    const std::vector<std::string> keys = ini.ReadSection("A");
    EXPECT_EQ(keys.size(), 1638u); // (16384 - 1) / 10
    // The 1638th name has index 1637, hence 10000 + 1637. Those names take 16380 characters, and
    // the next one does not fit into what is left; it is dropped whole, not cut.
    EXPECT_EQ(keys.back(), "Key_11637");
}

// Writing.
struct WriteCase {
    const char* what;
    // An empty text means that the file does not exist before the write.
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    // The exact bytes expected afterwards, in Windows-1251 and with CR LF.
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class IniWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, WritesThrough)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string file = dir / "a.ini";
    if (!c.before.empty())
        dir.Write("a.ini", c.before);
    TIniFile ini(file);
    ini.WriteString(c.section, c.key, c.value);
    // Read as raw bytes, so changes to other lines show up as well.
    EXPECT_EQ(TempDir::Read(file), c.after) << c.what;
    // A new object has to find the value in the file; the one that wrote it could answer from
    // memory.
    EXPECT_EQ(TIniFile(file).ReadString(c.section, c.key, "<none>"), c.value) << c.what;
}

// An existing key keeps its place and its stored spelling, and only the first of duplicates
// changes. A new key goes after the last line of its section, before the blank line that separates
// the next one: "k=1", then "n=3", then the blank line. A new section goes to the end of the file.
// Any write saves the whole file in Windows-1251 with CR LF, so a UTF-8 file loses its byte-order
// mark and bare line feeds are converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    testing::Values(
        WriteCase{"new file", "", "Events", "000000_FolderCreated", "/u/", "[Events]\r\n000000_FolderCreated=/u/\r\n"},
        WriteCase{"replaced in place, stored name kept", "[A]\r\nKey=1\r\nb=2\r\n", "a", "KEY", "9",
                  "[A]\r\nKey=9\r\nb=2\r\n"},
        WriteCase{"appended at end of its section", "[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n", "A", "n", "3",
                  "[A]\r\nk=1\r\nn=3\r\n\r\n[B]\r\nj=2\r\n"},
        WriteCase{"new section at end", "[A]\r\nk=1\r\n", "B", "n", "3", "[A]\r\nk=1\r\n[B]\r\nn=3\r\n"},
        WriteCase{"first of duplicate keys replaced", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3",
                  "[A]\r\nk=3\r\nk=2\r\n"},
        WriteCase{"other lines kept as they stand", "; note\r\n[A]\r\n  k = 1 \r\njunk\r\n", "A", "j", "2",
                  "; note\r\n[A]\r\n  k = 1 \r\njunk\r\nj=2\r\n"},
        WriteCase{"Cyrillic written in Windows-1251", "", "A", "k", "Путь",
                  "[A]\r\nk=" + Utf8ToCp1251("Путь") + "\r\n"},
        WriteCase{"bare line feeds become CR LF", "[A]\nk=1\n", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
        WriteCase{"last line without line break", "[A]\r\nk=1", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
        WriteCase{"UTF-8 file rewritten in Windows-1251", "\xEF\xBB\xBF[A]\r\nk=Путь\r\n", "A", "j", "2",
                  "[A]\r\nk=" + Utf8ToCp1251("Путь") + "\r\nj=2\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return "case" + std::to_string(info.index); });

TEST(IniFileTest, LineBreakInValueCannotAddALine)
{
    TempDir dir;
    TIniFile ini(dir / "a.ini");
    ini.WriteString("A", "k", "x\n[B]\r\nj=1");
    const TIniFile again(dir / "a.ini");
    // Each line break character becomes one blank, so \n leaves one and \r\n leaves two.
    EXPECT_EQ(again.ReadString("A", "k", ""), "x [B]  j=1");
    EXPECT_EQ(again.ReadString("B", "j", "none"), "none");
}

TEST(IniFileTest, WriteSeesEarlierWritesOfTheSameObject)
{
    TempDir dir;
    TIniFile ini(dir / "a.ini");
    ini.WriteString("A", "1", "a");
    ini.WriteString("B", "1", "b");
    // Goes back to the first section after a second one was added, so the place to insert has to
    // be found in the text as it stands after the earlier writes.
    ini.WriteString("A", "2", "c");
    EXPECT_EQ(TempDir::Read(dir / "a.ini"), "[A]\r\n1=a\r\n2=c\r\n[B]\r\n1=b\r\n");
}

// A removal takes one workplace's section out of a profiles file that
// others share: only the first section of the name, with all its lines, and
// nothing else moves.
TEST(IniFileTest, ErasingASectionTakesItsLinesOnly)
{
    TempDir dir;
    // The section to be removed holds a blank line and a comment. Both go with it, since a section
    // reaches to the next heading.
    const std::string text = Utf8ToCp1251("; список мест\r\n[admin]\r\nPassword=\r\n[РМ1]\r\nPath=/a/\r\n\r\n; его заметка\r\n"
                                          "[РМ2]\r\nPath=/b/\r\n[рм1]\r\nPath=/c/\r\n");
    TIniFile ini(dir.Write("Profiles.ini", text));
    ini.EraseSection("рм1");
    EXPECT_EQ(TempDir::Read(dir / "Profiles.ini"),
              Utf8ToCp1251("; список мест\r\n[admin]\r\nPassword=\r\n[РМ2]\r\nPath=/b/\r\n[рм1]\r\nPath=/c/\r\n"));
    // With the first section gone, the later one of the same name becomes the first and is found
    // now.
    EXPECT_EQ(ini.ReadString("РМ1", "Path", "none"), "/c/");
    const auto written = std::filesystem::last_write_time(dir / "Profiles.ini");
    ini.EraseSection("РМ3");
    // Removing a section that does not exist leaves the file alone and does not save it again.
    EXPECT_EQ(std::filesystem::last_write_time(dir / "Profiles.ini"), written);
}

// A refused write raises the write error naming the file and loses nothing.
class IniWriteFailureTest : public testing::Test {
protected:
    // Both kinds of write: a key added at the end of the file, and a key
    // replaced in place. The file holds "[A]" with the key "k".
    void ExpectRefused(TIniFile& ini, const std::string& before)
    {
        // Expects the ini file to exist and to be the only entry in dir_, because the last check
        // counts the entries of that folder.
        const std::string oldValue = ini.ReadString("A", "k", "");
        for (const char* key : {"new", "k"}) {
            try {
                // The 200 characters make the text longer for both keys, so the size limit in
                // FullDisk stops the replacement as well as the addition.
                ini.WriteString("A", key, std::string(200, 'w'));
                ADD_FAILURE() << "no error writing " << key;
            } catch (const EIniFileException& e) {
                EXPECT_EQ(std::string(e.what()), "Не могу записать в " + ini.FileName());
            }
            EXPECT_EQ(TempDir::Read(ini.FileName()), before) << key;
        }
        // The object has to drop the refused change from memory too; otherwise it would report a
        // value that the file does not hold, and a later write could save it.
        EXPECT_EQ(ini.ReadString("A", "new", "none"), "none");
        EXPECT_EQ(ini.ReadString("A", "k", ""), oldValue);
        // No temporary file stays behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
    }
    TempDir dir_;
};

TEST_F(IniWriteFailureTest, MissingFolder)
{
    // Does not use ExpectRefused, which reads the file back and counts the folder's entries; here
    // there is no file to compare.
    TIniFile ini(dir_ / "missing/a.ini");
    try {
        ini.WriteString("A", "k", "1");
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Не могу записать в " + dir_ / "missing/a.ini");
    }
}

TEST_F(IniWriteFailureTest, ReadOnlyFile)
{
    const std::string before = "[A]\r\nk=1\r\n";
    const std::string file = dir_.Write("a.ini", before);
    // The folder remains writable, so the refusal has to come from the permissions of the file
    // itself.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write
                                           | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    TIniFile ini(file);
    ExpectRefused(ini, before);
}

#ifndef _WIN32
// A full disk is made by the POSIX file size limit, which Windows has not.
TEST_F(IniWriteFailureTest, FullDisk)
{
    const std::string before = "[A]\r\nk=" + std::string(100, 'v') + "\r\n";
    const std::string file = dir_.Write("a.ini", before);
    TIniFile ini(file);
    // Set only after the file is written and opened: its 109 bytes are already over the limit of
    // 64, so it could not be created afterwards. The object has a name so that the limit lasts
    // until the end of the test.
    const test::FileSizeLimit full(64);
    ExpectRefused(ini, before);
}
#endif

} // namespace
} // namespace norva
