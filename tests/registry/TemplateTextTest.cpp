#include "registry/TemplateText.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

// "name|kind|data" for each value of the only section, or "-" when there is none.
std::vector<std::string> ValuesOf(const std::string& line)
{
    const std::vector<TemplateSection> sections = ParseTemplate("[K]\n" + line + "\n");
    std::vector<std::string> values;
    for (const TemplateValue& value : sections.at(0).values)
        values.push_back(value.name + "|" + value.kind + "|" + value.data);
    return values;
}

TEST(TemplateTextTest, ValueLinesFollowTheirRules)
{
    struct Case {
        const char* line;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"\"Path\"=string:\"C:\\Data\"", {"Path|S|C:\\Data"}},
        {"  \"N\" =integer:5", {}},
        {"\"N\"= integer : 5 ", {"N|I|5"}},
        {"\"B\"=Boolean:True", {"B|B|True"}},
        {"\"D\"=datetime:01.02.2003", {"D|D|01.02.2003"}},
        {"\"F\"=float:1,5", {"F|F|1,5"}},
        {"\"M\"=memo:x", {}},
        {"\"x\"=:5", {}},
        {"\"x\"=string", {}},
        {"\"\"=string:a", {}},
        {"x=string:a", {}},
        {"\"Q\"=string:\"a=b:c\"\"", {"Q|S|a=b:c\""}},
        {"\"E\"=string:\"", {"E|S|"}},
        {"no equals sign", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ValuesOf(c.line), c.values);
    }
}

TEST(TemplateTextTest, SectionsKeepFileOrderAndRepeatedNamesShareTheirFirstLines)
{
    const std::vector<TemplateSection> sections = ParseTemplate("; comment\r\n"
                                                                "[B]\r\n"
                                                                "\"x\"=s:1\r\n"
                                                                "\r\n"
                                                                "\"x\"=s:2\r\n"
                                                                "  [A]  \r"
                                                                "\"y\"=i:3\n"
                                                                "[B]\n"
                                                                "\"z\"=s:9\n"
                                                                "[]\n");
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].name, "B");
    EXPECT_EQ(sections[1].name, "A");
    EXPECT_EQ(sections[2].name, "B");
    EXPECT_EQ(sections[3].name, "");
    // Both lines named "x" take the first line's value part.
    ASSERT_EQ(sections[0].values.size(), 2u);
    EXPECT_EQ(sections[0].values[1].data, "1");
    ASSERT_EQ(sections[2].values.size(), 2u);
    EXPECT_EQ(sections[2].values[0].data, "1");
    ASSERT_EQ(sections[1].values.size(), 1u);
    EXPECT_EQ(sections[1].values[0].kind, 'I');
}

} // namespace
} // namespace norva
