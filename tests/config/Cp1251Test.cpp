/*
 * Checks the conversion between UTF-8 and Windows-1251 in both directions, and the search for the
 * first character that has no place in Windows-1251. The conversion replaces such a character
 * without an error, so the search is what can tell where a text would lose something.
 */
#include "config/Cp1251.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(Cp1251, RoundTripsCyrillicAndAscii)
{
    const std::string text = "Установка: C:\\Программы\\Ёжик №1";
    const std::string bytes = Utf8ToCp1251(text);
    EXPECT_EQ(bytes.size(), 31u);  // one byte a character
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD3);  // У
    EXPECT_EQ(Cp1251ToUtf8(bytes), text);
}

TEST(Cp1251, UnrepresentableCharactersBecomeQuestionMarks)
{
    // The Chinese character takes three bytes in UTF-8 but gives a single question mark.
    EXPECT_EQ(Utf8ToCp1251("a\u4E2Db"), "a?b");
    EXPECT_EQ(Utf8ToCp1251(""), "");
}

TEST(Cp1251, FindsTheFirstCharacterItCannotHold)
{
    const struct {
        const char* what;
        // In the broken case the literal is split after \xC0, because b is a hexadecimal digit and
        // would be read as part of the escape.
        std::string text;
        bool fits;
        // Counted in bytes: the two Cyrillic letters of "Да" put the next character at 4.
        size_t offset;
        std::string character;
        uint32_t codePoint;
    } cases[] = {
        {"ASCII", "Program.exe", true, 0, "", 0},
        {"Cyrillic, the sign of number and the euro", "Ёжик №1 €", true, 0, "", 0},
        {"a Latin letter with an umlaut", "common/Zürich.txt", false, 8, "ü", 0xFC},
        {"a Chinese character after Cyrillic", "Да\u4E2D", false, 4, "\u4E2D", 0x4E2D},
        {"an emoji outside the basic plane", "a\U0001F600", false, 1, "\U0001F600", 0x1F600},
        {"a Windows-1251 byte that is no UTF-8", "a\xC0" "b", false, 1, "", 0xC0},
        {"a cut UTF-8 sequence", "ab\xD0", false, 2, "", 0xD0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TCp1251Misfit> misfit = FindCp1251Misfit(c.text);
        // Bytes that are not UTF-8 are reported with an empty character and the byte's own value
        // as code point, so an empty character in a misfit marks invalid text.
        EXPECT_EQ(IsValidUtf8(c.text), c.character.size() > 0 || c.fits);
        ASSERT_EQ(!misfit, c.fits);
        if (misfit) {
            EXPECT_EQ(misfit->offset, c.offset);
            EXPECT_EQ(misfit->character, c.character);
            EXPECT_EQ(misfit->codePoint, c.codePoint);
        }
    }
}

} // namespace
} // namespace norva
