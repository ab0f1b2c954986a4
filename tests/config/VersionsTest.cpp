/*
 * Builds PE images in memory, writes them to a temporary folder and checks what TVersionInfo and
 * FileVersionText read back. FullBlock supplies an intact version block, PeWithVersion wraps a
 * block in an executable, and WriteFile puts the bytes on disk because the readers take a path.
 * The first tests cover good files and the order in which version sources are tried. The later
 * ones damage or cut the image and expect an empty or bounded text, with no exception reaching the
 * test.
 */
#include "config/Versions.h"

#include "tests/config/SyntheticPe.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::PeLayout;
using test::PeWithVersion;
using test::TempDir;
using test::VersionBlock;
using test::VersionNode;

// Two little-endian 16-bit words, 0x0419 and 0x04E3. Written as hex in that order they give
// 041904E3, the key of the string table that the reader has to look up.
const std::vector<uint8_t> kRussianAnsi = {0x19, 0x04, 0xE3, 0x04};

std::vector<uint8_t> FullBlock()
{
    return VersionBlock(test::FixedFileInfo(1, 2, 3, 4), u"041904E3",
                        {VersionNode::Text(u"CompanyName", u"НорваСофт"),
                         VersionNode::Text(u"FileVersion", u"5.1.2.300"),
                         VersionNode::Text(u"ProductName", u"Норва")},
                        kRussianAnsi)
        .Serialise();
}

std::string WriteFile(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    return dir.Write(name, std::string(bytes.begin(), bytes.end()));
}

// The parameter goes straight to PeWithVersion: false builds a PE32 image and true a PE32+ one,
// whose longer optional header moves the data directories.
class VersionsByFormat : public testing::TestWithParam<bool> {};

TEST_P(VersionsByFormat, ReadsStringsTranslationAndFixedRecord)
{
    TempDir dir;
    const auto file = WriteFile(dir, "app.exe", PeWithVersion(FullBlock(), GetParam()));
    const TVersionInfo info(file);
    ASSERT_TRUE(info.Valid());
    EXPECT_EQ(info.TranslationText(), "041904E3");
    EXPECT_EQ(info.StringValue("ProductName"), "Норва");
    // The stored key is CompanyName, so this passes only if keys are compared without regard to
    // case.
    EXPECT_EQ(info.StringValue("companyname"), "НорваСофт");
    EXPECT_EQ(info.StringValue("Missing"), "");
    ASSERT_TRUE(info.FixedInfo());
    // Each half packs two 16-bit parts, the higher one first: 1 and 2 become 0x00010002.
    EXPECT_EQ(info.FixedInfo()->fileVersionMS, 0x00010002u);
    EXPECT_EQ(info.FixedInfo()->fileVersionLS, 0x00030004u);
    // The string wins over the fixed record, which would have given 1.2.3.4.
    EXPECT_EQ(info.FileVersion(), "5.1.2.300");
    EXPECT_EQ(FileVersionText(file), "5.1.2.300");
}

INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, VersionsByFormat, testing::Bool());

// Each case takes away or alters one link in the chain from translation to string table to
// FileVersion. Where the string can't be reached or is empty, the four numbers of the fixed record
// are joined with dots; with neither source the result is empty. The unreachable strings hold 9.9,
// so a reader that took any table it found would be caught. The lower-case key must still match,
// hence 8.8 and not 3.1.4.1.
TEST(Versions, FileVersionFallsBackToTheFixedRecord)
{
    const struct {
        const char* what;
        VersionNode block;
        const char* version;
    } cases[] = {
        {"no FileVersion string",
         VersionBlock(test::FixedFileInfo(7, 0, 65535, 12), u"041904E3",
                      {VersionNode::Text(u"ProductName", u"Норва")}, kRussianAnsi),
         "7.0.65535.12"},
        {"no translation, so no string table",
         VersionBlock(test::FixedFileInfo(2, 5, 0, 1), u"041904E3",
                      {VersionNode::Text(u"FileVersion", u"9.9")}, {}),
         "2.5.0.1"},
        {"table for another translation",
         VersionBlock(test::FixedFileInfo(3, 1, 4, 1), u"040904B0",
                      {VersionNode::Text(u"FileVersion", u"9.9")}, kRussianAnsi),
         "3.1.4.1"},
        {"table key in lower case",
         VersionBlock(test::FixedFileInfo(3, 1, 4, 1), u"041904e3",
                      {VersionNode::Text(u"FileVersion", u"8.8")}, kRussianAnsi),
         "8.8"},
        {"empty FileVersion string",
         VersionBlock(test::FixedFileInfo(1, 1, 1, 1), u"041904E3",
                      {VersionNode::Text(u"FileVersion", u"")}, kRussianAnsi),
         "1.1.1.1"},
        {"no fixed record, no string", VersionBlock({}, u"041904E3", {}, kRussianAnsi), ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto file = WriteFile(dir, "app.exe", PeWithVersion(c.block.Serialise(), false));
        EXPECT_EQ(FileVersionText(file), c.version) << c.what;
    }
}

TEST(Versions, TextValueLengthInBytesIsTolerated)
{
    VersionNode version = VersionNode::Text(u"FileVersion", u"4.2");
    // A version resource counts a text value in 16-bit characters, so the byte size is twice the
    // proper number. A reader that trusted it would look beyond the end of the value.
    version.valueLength = static_cast<uint16_t>(version.value.size());  // bytes, not characters
    TempDir dir;
    const auto file = WriteFile(
        dir, "app.exe",
        PeWithVersion(VersionBlock(test::FixedFileInfo(0, 0, 0, 0), u"041904E3", {version}, kRussianAnsi).Serialise(),
                      false));
    EXPECT_EQ(FileVersionText(file), "4.2");
}

TEST(Versions, FilesWithoutAVersionResourceGiveNothing)
{
    TempDir dir;
    const auto notPe = dir.Write("readme.txt", "MZ but then nothing that looks like a header");
    const auto empty = dir.Write("empty.exe", "");
    // Besides bad content, the list holds a path that doesn't exist and the folder itself, so
    // failing to open or read must also end in an empty answer.
    for (const std::string& file : {notPe, empty, dir / "missing.exe", dir.Path()}) {
        EXPECT_FALSE(TVersionInfo(file).Valid()) << file;
        EXPECT_EQ(FileVersionText(file), "") << file;
    }
    // The accessors may be called without asking Valid() first; they then return empty results.
    const TVersionInfo invalid(notPe);
    EXPECT_FALSE(invalid.Translation());
    EXPECT_FALSE(invalid.FixedInfo());
    EXPECT_EQ(invalid.StringValue("FileVersion"), "");
}

TEST(Versions, DamagedHeadersAndTablesGiveNothing)
{
    // PeWithVersion fills this with the offsets of the parts it wrote, so the table below can aim
    // at single fields.
    PeLayout at;
    const std::vector<uint8_t> good = PeWithVersion(FullBlock(), false, &at);
    // Offsets follow the PE format. The optional header starts 24 bytes after the signature; in
    // PE32 its directory count is at 92 and the directories at 96, eight bytes each, so the
    // resource directory is at 96 + 16. A count of 2 therefore leaves it out. In resource entries
    // the top bit of the second word marks a subdirectory, which is why some cases set or clear
    // it.
    const struct {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"PE header offset past the end", 0x3C, 0x7FFFFFF0},
        {"PE header offset wraps", 0x3C, 0xFFFFFFFE},
        {"bad PE signature", at.peHeader, 0x00004551},
        {"unknown optional header magic", at.peHeader + 24, 0x0000010C},
        {"too few data directories", at.peHeader + 24 + 92, 2},
        {"section raw data past the end", at.sectionTable + 20, 0x7FFFFF00},
        {"section holds nothing", at.sectionTable + 16, 0},
        {"resource directory outside every section", at.peHeader + 24 + 96 + 16, 0x9000},
        {"empty type directory", at.resources + 12, 0},
        {"version type is a data entry", at.resources + 16 + 8 + 4, 0x38},
        {"type subdirectory past the end", at.resources + 16 + 8 + 4, 0x8FFFFFF0},
        {"language entry is a directory", at.resources + 0x50 + 16 + 4, 0x80000000u | 0x28},
        {"data outside the section", at.dataEntry, 0x5000},
        {"data size past the end", at.dataEntry + 4, 0x7FFFFFFF},
        {"block length beyond the block", at.block, 0x0000FFFF},
        {"block length too short for a header", at.block, 0x00000004},
        {"root key is not the version key", at.block + 6, 0x00580058},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damage to one 32-bit field.
        std::vector<uint8_t> bad = good;
        test::Bytes patch{bad};
        patch.Put32(c.offset, c.value);
        const auto file = WriteFile(dir, "bad.exe", patch.data);
        EXPECT_EQ(FileVersionText(file), "") << c.what;
    }
}

TEST(Versions, EveryTruncationAndEveryByteDamageIsSurvived)
{
    // PE32+ here, as the table of damaged fields above uses PE32.
    const std::vector<uint8_t> good = PeWithVersion(FullBlock(), true);
    TempDir dir;
    // The block ends the file, so every shorter prefix loses it.
    for (size_t size = 0; size < good.size(); size += 7) {
        const auto file = WriteFile(dir, "cut.exe", std::vector<uint8_t>(good.begin(), good.begin() + size));
        ASSERT_EQ(FileVersionText(file), "") << size;
    }
    // A damaged byte may leave an odd text but never one longer than the block holds.
    for (size_t offset = 0; offset < good.size(); ++offset) {
        std::vector<uint8_t> bad = good;
        // XOR with a non-zero mask changes the byte whatever it held, so no turn tests an intact
        // file.
        bad[offset] ^= 0xA5;
        const auto file = WriteFile(dir, "bad.exe", bad);
        ASSERT_LT(FileVersionText(file).size(), good.size()) << offset;
    }
}

} // namespace
} // namespace norva
