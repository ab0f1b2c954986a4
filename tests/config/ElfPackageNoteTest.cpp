/*
 * Checks that the version in the package note of a Linux program is read, and that a file without
 * a usable note gives an empty version. The damaged files are copies of one sample program with a
 * few bytes changed, written to a temporary folder and read back through ReadElfPackageVersion.
 * The offsets used for the changes hold for a 64-bit little-endian file, so the class of the
 * sample is checked before they are used.
 */
#include "config/ElfPackageNote.h"
#include "config/Versions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace norva {
namespace {

using test::TempDir;

std::string Sample()
{
    return TempDir::Read(NORVA_ELF_SAMPLE);
}

void Put(std::string& bytes, size_t at, uint64_t value, size_t width)
{
    // Writes the lowest byte first, as the sample stores its numbers: the value 0x1000 with width
    // 2 becomes 00 10. There is no range check, so at + width must lie within the text.
    for (size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// What this process has read from files so far, as the kernel counts it.
uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    // ADD_FAILURE is used because FAIL and the ASSERT macros return without a value and cannot
    // stand in a function that returns one.
    ADD_FAILURE() << "no read count in /proc/self/io";
    return 0;
}

TEST(ElfPackageNoteTest, ReadsTheVersionOfALinuxProgram)
{
    EXPECT_EQ(ReadElfPackageVersion(NORVA_ELF_SAMPLE), "7.15.2");
    EXPECT_EQ(FileVersionText(NORVA_ELF_SAMPLE), "7.15.2");
}

TEST(ElfPackageNoteTest, ProgramsWithoutTheNoteAndOtherFilesHaveNoVersion)
{
    TempDir dir;
    const std::string cases[] = {
        "/proc/self/exe",  // this test program: no package note
        dir.Write("text.txt", "just text"),
        dir.Write("short-elf", "\x7f" "ELF"),
        dir / "missing",
        // A FIFO has no writer here: a reader that waited for one would hang.
        dir / "fifo",
    };
    // The list above holds only the path; the FIFO must exist before the loop reaches it, or the
    // case would merely repeat the missing file.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadElfPackageVersion(file), "");
    }
}

TEST(ElfPackageNoteTest, DamagedFilesNeverReadOutsideThemselves)
{
    const std::string sample = Sample();
    // Makes sure that the header fields changed below lie inside the text.
    ASSERT_GT(sample.size(), 1000u);
    ASSERT_EQ(sample[4], 2) << "a 64-bit sample is expected";
    // The length 4 is given so that the NUL at the end of the name is part of the search.
    const size_t note = sample.find(std::string("FDO\0", 4));
    ASSERT_NE(note, std::string::npos);

    struct Forgery {
        const char* what;
        size_t at;
        uint64_t value;
        size_t width;
    };
    // The name of a note follows three 4-byte fields, so its length stands at note - 12 and the
    // description's length at note - 8. The values close to the maximum are chosen to wrap round
    // when added to: 0xFFFFFFFFFFFFFFF0 + 64 gives 48 in 64 bits, which would look like a place
    // within the file.
    const Forgery forgeries[] = {
        {"section table far beyond the end", 0x28, 0xFFFFFFFFFFFFFFF0ull, 8},
        {"section table just past the end", 0x28, sample.size(), 8},
        {"names table index out of range", 0x3E, 0xFFFF, 2},
        {"entries too small", 0x3A, 8, 2},
        {"huge entry count", 0x3C, 0xFFFF, 2},
        {"note description beyond its section", note - 8, 0xFFFFFFF0, 4},
        {"note name beyond its section", note - 12, 0xFFFFFFF0, 4},
        {"unknown class", 4, 7, 1},
    };
    TempDir dir;
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.what);
        std::string bytes = sample;
        Put(bytes, f.at, f.value, f.width);
        EXPECT_EQ(ReadElfPackageVersion(dir.Write("forged", bytes)), "");
    }
    // A sparse file holds whatever a forged section table claims, but only
    // as much as a real table can take is read.
    {
        std::string bytes = sample;
        // The table now starts at 0 and claims 0x4000 entries of 0x1000 bytes, which is 64 MiB.
        // The file is stretched to 80 MiB, so the claim fits and a check against the file size
        // alone would let it through.
        Put(bytes, 0x28, 0, 8);
        Put(bytes, 0x3A, 0x1000, 2);
        Put(bytes, 0x3C, 0x4000, 2);
        const std::string sparse = dir.Write("sparse", bytes);
        ASSERT_EQ(::truncate(sparse.c_str(), 80 << 20), 0);
        // The count covers the whole process, so only the difference across the call is compared;
        // less than 1 MiB may be read.
        const uint64_t before = BytesReadSoFar();
        EXPECT_EQ(ReadElfPackageVersion(sparse), "");
        EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20);
    }
    // Every cut loses the section table, which lies at the end.
    for (size_t length = 0; length < sample.size(); length += 331) {
        // The first length is 0, which gives an empty file.
        SCOPED_TRACE(length);
        EXPECT_EQ(ReadElfPackageVersion(dir.Write("cut", sample.substr(0, length))), "");
    }
}

TEST(ElfPackageNoteTest, TheVersionIsTakenFromTheJsonTextAsWritten)
{
    const std::string sample = Sample();
    const size_t json = sample.find("{\"type\"");
    ASSERT_NE(json, std::string::npos);
    const std::string original = "\"version\":\"7.15.2\"";
    // The search starts at the JSON text, so the same words earlier in the program are not changed
    // by mistake.
    const size_t at = sample.find(original, json);
    ASSERT_NE(at, std::string::npos);
    // Blanks around the colon are accepted and an escaped quote is resolved. Another escape such
    // as \n, a different key or a number without quotes gives no version.
    const struct {
        const char* text;  // the same length as the original
        const char* version;
    } cases[] = {
        {"\"version\" : \"7.1\" ", "7.1"},
        {"\"version\":\"7\\\"15\" ", "7\"15"},
        {"\"version\":\"7\\n15\" ", ""},
        {"\"versiox\":\"7.15.2\"", ""},
        {"\"version\":7.152   ", ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A different length would move what follows and contradict the sizes stored in the file,
        // so the case would test damage and not the JSON text.
        ASSERT_EQ(std::strlen(c.text), original.size());
        std::string bytes = sample;
        bytes.replace(at, original.size(), c.text);
        EXPECT_EQ(ReadElfPackageVersion(dir.Write("edited", bytes)), c.version);
    }
}

} // namespace
} // namespace norva
