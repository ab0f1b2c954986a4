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
    EXPECT_EQ(Utf8ToCp1251("a\u4E2Db"), "a?b");
    EXPECT_EQ(Utf8ToCp1251(""), "");
}

} // namespace
} // namespace norva
