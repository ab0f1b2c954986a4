/*
 * Checks the registry template parser on short texts written in the tests, without files or a
 * registry. ParseTemplate is tested for what it takes from a text: which lines become values, and
 * how sections are ordered and repeated. TemplateProblems is tested for what it reports about such
 * a text, by line number and message. The parser drops bad lines silently, so the two belong
 * together: several lines that yield no value in the first test reappear in the last one with the
 * problem they must raise.
 */
#include "registry/TemplateText.h"

#include "config/Cp1251.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

// "name|kind|data" for each value of the only section, or "-" when there is none.
std::vector<std::string> ValuesOf(const std::string& line)
{
    // The line needs a header above it to belong to a section. The result stays in a named
    // variable because the loop below refers into it; at(0) throws if no section came back, which
    // fails the test.
    const std::vector<TemplateSection> sections = ParseTemplate("[K]\n" + line + "\n");
    std::vector<std::string> values;
    for (const TemplateValue& value : sections.at(0).values)
        values.push_back(value.name + "|" + value.kind + "|" + value.data);
    return values;
}

TEST(TemplateTextTest, ValueLinesFollowTheirRules)
{
    // The expected strings have the form ValuesOf builds; an empty list means that the line yields
    // no value.
    struct Case {
        const char* line;
        std::vector<std::string> values;
    };
    // The kind is the upper-case first letter of a known word, so "Boolean" gives B while "memo"
    // gives nothing. Blanks around kind and data go, but one before the equals sign loses the
    // line. Data loses one quote at each end at most: "a=b:c"" keeps its inner quote, and its own
    // "=" and ":" do not split it again.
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
    // Mixes the line ends CRLF, CR and LF, and puts blanks around a header, none of which may
    // change the result.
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
    // Stops here on a wrong count, since the lines below index the sections directly.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].name, "B");
    EXPECT_EQ(sections[1].name, "A");
    EXPECT_EQ(sections[2].name, "B");
    EXPECT_EQ(sections[3].name, "");
    // Both lines named "x" take the first line's value part.
    ASSERT_EQ(sections[0].values.size(), 2u);
    EXPECT_EQ(sections[0].values[1].data, "1");
    // The second [B] gets the two "x" values of the first one, and its own "z" line is not read.
    ASSERT_EQ(sections[2].values.size(), 2u);
    EXPECT_EQ(sections[2].values[0].data, "1");
    ASSERT_EQ(sections[1].values.size(), 1u);
    EXPECT_EQ(sections[1].values[0].kind, 'I');
}

TEST(TemplateTextTest, ProblemsNameEveryLineTheImportWouldDropOrFailOn)
{
    // Must raise nothing, including the backslash right before a closing quote.
    const std::string clean = "; the database map\r\n"
                              "[Норва-Софт\\Базы данных\\Бухгалтерия]\r\n"
                              "\"Путь\"=string:\"Data\\\"\r\n"
                              "\"Периодов\"=integer:12\r\n"
                              "\r\n"
                              "[Альфа-Софт\\Настройки]\r\n"
                              "\"(По умолчанию)\"=string:x\r\n";
    EXPECT_TRUE(TemplateProblems(Utf8ToCp1251(clean)).empty());

    // Each text holds one mistake and must give exactly one problem, so a value line below a bad
    // header may not add another. Lines count from 1: the repeated section is reported at 4, its
    // value line, not at its header on 3. The 1025-character texts are one past the limit of 1024.
    const struct {
        const char* what;
        std::string text;  // UTF-8
        size_t line;
        std::string message;
    } cases[] = {
        {"a key outside the root", "[Другой\\Базы]\n\"a\"=s:1\n", 1,
         "the setup fails with: Реестр: Недопустимый ключ реестра 'Другой\\Базы'."},
        {"a character keys may not use", "[Норва-Софт\\A#B]\n", 1,
         "Реестр: Недопустимые символы в имени ключа 'Норва-Софт\\A#B'."},
        {"an empty section name", "[]\n", 1, "Недопустимый ключ реестра ''"},
        {"a key level longer than a name may be", "[Норва-Софт\\" + std::string(1025, 'k') + "]\n", 1,
         "Имя раздела длиннее 1024 символов"},
        {"a line before the first section", "\"a\"=s:1\n[Норва-Софт]\n", 1, "before the first [section]"},
        {"a header without its bracket", "[Норва-Софт\n\"a\"=s:1\n", 1, "does not end with \"]\""},
        {"no equals sign", "[Норва-Софт]\nПуть string Data\n", 2, "no value line"},
        {"blanks before the equals sign", "[Норва-Софт]\n\"a\" =s:1\n", 2, "right before \"=\""},
        {"a name without quotes", "[Норва-Софт]\na=s:1\n", 2, "double quotes"},
        {"no kind", "[Норва-Софт]\n\"a\"=1\n", 2, "no kind"},
        {"an unknown kind", "[Норва-Софт]\n\"a\"=memo:1\n", 2, "the kind «memo»"},
        {"a value name the registry refuses", "[Норва-Софт]\n\"a#b\"=s:1\n", 2,
         "Реестр: Недопустимое имя раздела 'a#b'."},
        {"a value too long", "[Норва-Софт]\n\"a\"=s:" + std::string(1025, 'v') + "\n", 2,
         "Реестр: Значение 'a' длиннее 1024 символов"},
        {"a value given twice", "[Норва-Софт]\n\"a\"=s:1\n\"a\"=s:2\n", 3, "the first line's value"},
        {"a repeated section's own lines", "[Норва-Софт]\n\"a\"=s:1\n[Норва-Софт]\n\"b\"=s:2\n", 4,
         "lines of the first one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TemplateProblem> problems = TemplateProblems(Utf8ToCp1251(c.text));
        // Ends the whole test, not just this case, because problems[0] is read next. The output
        // shows the first and last problem.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0].text + " / " + problems.back().text);
        EXPECT_EQ(problems[0].line, c.line);
        // The expected message is only a part of the text, so wording around it may change freely.
        EXPECT_NE(problems[0].text.find(c.message), std::string::npos) << problems[0].text;
    }
}

} // namespace
} // namespace norva
