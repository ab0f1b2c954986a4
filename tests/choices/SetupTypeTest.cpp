/*
 * Checks the setup types from three sides: their places in the choice list, the texts shown for
 * them and the disk space they ask for. The conversions between item, code and type share stNone
 * as the answer for input that names no type. Sizes are passed in as plain numbers, so no package
 * is needed.
 */
#include "choices/SetupType.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(SetupTypeTest, ListItemsMapToTypesAndBack)
{
    const struct {
        int item;
        TSetupType type;
    } cases[] = {
        {0, stFull}, {1, stCommon}, {2, stAddUser}, {3, stNone}, {4, stUpdateCommon}, {5, stUpdateUser},
        {-1, stNone}, {6, stNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(SetupTypeOfItem(c.item), c.type);
        // Item 3 gives stNone just as -1 and 6 do, so the way back is checked for real types only:
        // stNone leads to -1, not to 3.
        if (c.type != stNone) {
            EXPECT_EQ(ItemOfSetupType(c.type), c.item);
        }
    }
    EXPECT_EQ(ItemOfSetupType(stNone), -1);
    EXPECT_EQ(SetupTypeFromCode(6), stNone);
    EXPECT_EQ(SetupTypeFromCode(-3), stNone);
}

TEST(SetupTypeTest, ItemsCarryTheProgramNameAndKeepTheSeparator)
{
    const std::vector<TMarkup> items = SetupTypeItems("Зет");
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], TMarkup("Произвести полную установку «") + TMarkup::Literal("Зет") + "»");
    EXPECT_EQ(items[kSetupTypeSeparatorItem], "-");
    EXPECT_EQ(items[5].Joined(), "Обновить пользовательский раздел «Зет»");
    EXPECT_EQ(SetupTypeDescription(stNone, "Зет").Joined(),
              "Для получения разъяснений выберите один из доступных вариантов установки (либо обновления) "
              "программы «Зет»...");
    EXPECT_EQ(SetupTypeDescription(static_cast<TSetupType>(9), "Зет"), SetupTypeDescription(stNone, "Зет"));
}

TEST(SetupTypeTest, RequiredSizeCountsWhatTheTypeExtractsPlusTen)
{
    const struct {
        TSetupType type;
        double expected;
    } cases[] = {
        {stNone, 10}, {stFull, 1000 + 10 + 10}, {stCommon, 1000 + 10}, {stAddUser, 10 + 10}, {stUpdateCommon, 1000 + 10},
        {stUpdateUser, 10 + 10},
    };
    // A full installation adds both sections and the fixed 10: 1000 + 10 + 10 = 1020. An update
    // needs as much as a first installation of the same section.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(RequiredSize(c.type, 1000, 10), c.expected);
    }
    EXPECT_EQ(RequiredSize(stFull, 0, 0), 10);
}

} // namespace
} // namespace norva
