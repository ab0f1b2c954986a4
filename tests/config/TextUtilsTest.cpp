/*
 * Pins down the text helpers with tables of inputs and exact expected strings: padding, Russian
 * plurals, byte sizes, loose number parsing, command line quoting and token replacement. Each
 * table is walked by one loop that prints the failing input. The locale test is the exception: it
 * changes process-wide state and has to put it back.
 */
#include "config/TextUtils.h"

#include <gtest/gtest.h>

#include <clocale>

namespace norva {
namespace {

TEST(TextUtils, PadLeftCountsCharactersNotBytes)
{
    EXPECT_EQ(PadLeft("7", 3, '0'), "007");
    EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
    EXPECT_EQ(PadLeft("", 2, ' '), "  ");
    // Two Cyrillic letters take four bytes in UTF-8, so a width counted in bytes would add no
    // padding here.
    EXPECT_EQ(PadLeft("ЯЯ", 3, '.'), ".ЯЯ");
}

TEST(TextUtils, IntToStrPadded)
{
    // The minus sign counts towards the width and stays in front of the zeros: -5 at width 3 is
    // "-05". INT64_MIN is included because its magnitude does not fit in int64_t.
    const struct {
        int64_t number;
        size_t width;
        const char* text;
    } cases[] = {
        {5, 3, "005"},     {12345, 3, "12345"}, {0, 1, "0"},
        {-5, 3, "-05"},    {-5, 0, "-5"},       {INT64_MIN, 2, "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntToStrPadded(c.number, c.width), c.text) << c.number << " width " << c.width;
}

TEST(TextUtils, PluralWordPicksTheRussianForm)
{
    // The last digit picks the ending, except that 11 to 14 take the third form, also within
    // larger numbers: 21 has no ending, but 111 gets "ов". The sign is ignored.
    const struct {
        int64_t number;
        const char* ending;
    } cases[] = {
        {0, "ов"},  {1, ""},     {2, "а"},    {4, "а"},    {5, "ов"},  {11, "ов"}, {12, "ов"},
        {14, "ов"}, {20, "ов"},  {21, ""},    {22, "а"},   {25, "ов"}, {101, ""},  {104, "а"},
        {111, "ов"}, {112, "ов"}, {115, "ов"}, {1001, ""}, {-1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PluralWord(c.number, "файл", "", "а", "ов", false), std::string("файл") + c.ending) << c.number;
        EXPECT_EQ(PluralWord(c.number, "файл", "", "а", "ов", true),
                  std::to_string(c.number) + " файл" + c.ending);
    }
}

TEST(TextUtils, FormatByteSizeChoosesUnitAndRussianComma)
{
    // Below 1024 the size is a whole number of bytes with a plural word, and decimals has no
    // effect. The unit is chosen before rounding, so 1048575 with no decimals shows "1024 KB" and
    // not "1 MB". GB is the largest unit.
    const struct {
        double bytes;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 1, "0 байтов"},
        {1, 1, "1 байт"},
        {2, 1, "2 байта"},
        {21, 1, "21 байт"},
        {1023, 1, "1023 байта"},
        {1024, 1, "1,0 KB"},
        {1536, 1, "1,5 KB"},
        {1048575, 0, "1024 KB"},
        {1048576, 1, "1,0 MB"},
        {1.5 * 1048576, 1, "1,5 MB"},
        {1.25 * 1048576, 2, "1,25 MB"},
        {1073741824.0, 1, "1,0 GB"},
        {5000.0 * 1073741824.0, 1, "5000,0 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes, c.decimals), c.text) << c.bytes;
}

TEST(TextUtils, FormatByteSizeIgnoresTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // The second locale is tried only if the first is not installed. With either one active, C
    // library formatting and parsing would use a decimal comma.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatByteSize(1536, 1), "1,5 KB");
    EXPECT_EQ(ParseFloatLoose("1.5", 0), 1.5);
    // Reached even if a check above fails, since EXPECT does not leave the function; the following
    // tests get the old locale back.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextUtils, ParseFloatLooseAcceptsCommaOrPointAndNothingElse)
{
    // The fallback passed in is -1, so that value marks rejected text. The whole text must be a
    // number apart from surrounding blanks: "12abc" and "1 000" fail, as do "inf", hexadecimal and
    // the overflowing "1e999".
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 7,25 ", 7.25}, {"7.25", 7.25},   {"\t-3\n", -3}, {"+2,5", 2.5},     {"1e3", 1000},
        {"1,5E-1", 0.15}, {",5", 0.5},      {"5,", 5},      {"7.2.1", -1},     {"", -1},
        {"   ", -1},      {"abc", -1},      {"12abc", -1},  {"1e", -1},        {"inf", -1},
        {"nan", -1},      {"0x10", -1},     {"--1", -1},    {"1 000", -1},     {"1e999", -1},
        {".", -1},        {"+", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFloatLoose(c.text, -1), c.value) << '"' << c.text << '"';
}

TEST(TextUtils, QuoteCommandLine)
{
    // Quotes are added only when there is a space and no quote at either end. A lone quote at one
    // end is enough to leave the text as it is.
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"", ""},
        {"/opt/app/run", "/opt/app/run"},
        {"/opt/my app/run", "\"/opt/my app/run\""},
        {"\"/opt/my app/run\"", "\"/opt/my app/run\""},
        {"/opt/my app/run\"", "/opt/my app/run\""},
        {"\"/opt/my app", "\"/opt/my app"},
        {" ", "\" \""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteCommandLine(c.text), c.quoted) << c.text;
}

TEST(TextUtils, ReplaceAllNeverRescansTheReplacement)
{
    // The search goes on behind the inserted text: "aaaa" with "aa" to "a" gives "aa", not "a",
    // and "a" to "aa" ends. Matching respects letter case, and an empty token matches nothing.
    const struct {
        const char* token;
        const char* replacement;
        const char* text;
        const char* result;
        int count;
    } cases[] = {
        {"%UserPath%", "/home/u/", "%UserPath%Bin;%UserPath%Db", "/home/u/Bin;/home/u/Db", 2},
        {"a", "aa", "aXa", "aaXaa", 2},
        {"aa", "a", "aaaa", "aa", 2},
        {"ab", "", "xabyabz", "xyz", 2},
        {"%userpath%", "x", "%UserPath%", "%UserPath%", 0},
        {"x", "y", "", "", 0},
        {"", "y", "abc", "abc", 0},
        {"Путь", "Дир", "ПутьПуть", "ДирДир", 2},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, because ReplaceAll edits its argument in place and returns
        // only the count.
        std::string text = c.text;
        EXPECT_EQ(ReplaceAll(c.token, c.replacement, text), c.count) << c.text;
        EXPECT_EQ(text, c.result);
    }
}

} // namespace
} // namespace norva
