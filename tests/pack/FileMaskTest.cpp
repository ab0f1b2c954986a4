/*
 * Runs tables of names through the file mask matcher and the check on entry names. Masks are tried
 * both through MatchesFileMask, which treats folder, name and extension separately, and through
 * MatchesMask, which takes the text as it stands. Errors are compared down to the message, because
 * the position in it is part of what callers get.
 */
#include "pack/EntryName.h"
#include "pack/FileMask.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(FileMask, MatchesNamesAgainstMasks)
{
    // A mask without a folder is held against the last part of the name, so setup.ini matches
    // a\setup.ini, while common\* also reaches deeper folders. The extension starts at the last
    // dot: archive.tar.gz splits into archive.tar and gz, so archive.* fails. A dot in a folder's
    // name starts no extension. Letter case is ignored, for Cyrillic too.
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    } cases[] = {
        {"common\\bin\\x.exe", "*.*", true},
        {"common\\bin\\", "*.*", true},
        {"common\\bin\\x.exe", "*", true},
        {"common\\bin\\", "*", true},
        {"readme", "*", true},
        {"common\\bin\\x.exe", "*.exe", true},
        {"common\\bin\\x.EXE", "*.exe", true},
        {"common\\bin\\x.dll", "*.exe", false},
        {"common\\bin\\", "*.exe", false},
        {"common\\bin\\x", "*.exe", false},
        {"common\\bin\\x.exe", "common\\*", true},
        {"common\\", "common\\*", true},
        {"COMMON\\deep\\er\\y.txt", "common\\*", true},
        {"user\\x.exe", "common\\*", false},
        {"x.exe", "common\\*", false},
        {"common\\bin\\x.exe", "common\\bin\\x.*", true},
        {"common\\bin\\y.exe", "common\\bin\\x.*", false},
        {"a\\setup.ini", "setup.ini", true},
        {"a\\setup.ini", "s?tup.ini", true},
        {"a\\setup.ini", "s?up.ini", false},
        {"a\\file7.txt", "file[0-9].txt", true},
        {"a\\filex.txt", "file[0-9].txt", false},
        {"a\\filex.txt", "file[!0-9].txt", true},
        {"a\\File.TXT", "[a-f]ile.txt", true},
        {"Документ.txt", "д*.txt", true},
        {"ДОКУМЕНТ.txt", "?окумент.*", true},
        {"archive.tar.gz", "*.gz", true},
        {"archive.tar.gz", "archive.tar.*", true},
        {"archive.tar.gz", "archive.*", false},
        {"a\\b.c\\file", "*.c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

TEST(FileMask, IllFormedMasksRaiseWithThePosition)
{
    struct Case {
        const char* mask;
        const char* message;
    } cases[] = {
        {"ab[cd", "'ab[cd' - неверная маска в позиции 3"},
        {"a[]", "'a[]' - неверная маска в позиции 3"},
        {"[a-]", "'[a-]' - неверная маска в позиции 4"},
        {"x[!", "'x[!' - неверная маска в позиции 2"},
    };
    for (const Case& c : cases) {
        try {
            // Positions count from 1. An unclosed set is reported at its opening bracket (3 in
            // ab[cd), an empty set or a range without an end at the closing one (4 in [a-]). The
            // name does not begin with x, yet x[! still raises, so a mismatch does not hide a bad
            // mask.
            MatchesMask("anything", c.mask);
            ADD_FAILURE() << c.mask;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_THROW(MatchesFileMask("a.txt", "*.[t"), Exception);
}

TEST(EntryName, RefusesNamesThatLeaveTheTarget)
{
    // Two dots count only as a whole path component, between separators of either kind: a..b
    // passes, but a/../x is refused although it would resolve to x.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"common\\bin\\x.exe", true},
        {"a..b\\..c", true},
        {"dir\\.\\x", true},
        {"", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"C:\\x", false},
        {"c:x", false},
        {"..", false},
        {"..\\x", false},
        {"a\\..\\..\\x", false},
        {"a/../x", false},
        {"a\\..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack::IsSafeEntryName(c.name), c.safe) << c.name;
}

} // namespace
} // namespace norva
