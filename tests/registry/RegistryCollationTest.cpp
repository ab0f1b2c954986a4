/*
 * Checks the order that RegistryCompare gives to names in code page 1251, and that it tells apart
 * different names made of the characters HasOnlyAllowedCharacters admits.
 */
#include "registry/RegistryCollation.h"
#include "registry/RegistryNames.h"

#include "config/Cp1251.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(RegistryCollationTest, OrdersLettersBeforeCaseAndLatinBeforeCyrillic)
{
    // Case decides between otherwise equal letters, lower before upper, so A still comes before b.
    // Digits compare one by one, not as numbers, which puts 10 before 2.
    const char* ascending[] = {"1", "10", "2", "a", "A", "b", "B", "z", "а", "А", "б", "Б", "я", "Я"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
        EXPECT_LT(RegistryCompare(Utf8ToCp1251(ascending[i]), Utf8ToCp1251(ascending[i + 1])), 0);
        EXPECT_GT(RegistryCompare(Utf8ToCp1251(ascending[i + 1]), Utf8ToCp1251(ascending[i])), 0);
    }
    EXPECT_EQ(RegistryCompare(Utf8ToCp1251("Путь"), Utf8ToCp1251("Путь")), 0);
}

// Lookups of such names compare bytes instead of collating; that is only
// right while no two different names of allowed characters collate equal.
TEST(RegistryCollationTest, DifferentNamesOfAllowedCharactersNeverCompareEqual)
{
    std::vector<std::string> names;
    for (int c = 1; c < 256; ++c) {
        const std::string one(1, static_cast<char>(c));
        if (HasOnlyAllowedCharacters(one))
            names.push_back(one);
    }
    const size_t singles = names.size();
    for (size_t i = 0; i < singles; ++i)
        for (size_t j = 0; j < singles; ++j)
            names.push_back(names[i] + names[j]);
    // Sorting puts names that compare equal next to each other, so one pass over the neighbours
    // stands for a check of all pairs.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return RegistryCompare(a, b) < 0; });
    for (size_t i = 0; i + 1 < names.size(); ++i)
        ASSERT_NE(RegistryCompare(names[i], names[i + 1]), 0) << Cp1251ToUtf8(names[i]) << " / " << Cp1251ToUtf8(names[i + 1]);
}

} // namespace
} // namespace norva
