/*
 * Checks a text type that keeps markup and literal characters apart as a list of flagged pieces.
 * Format turns a template and its arguments into such pieces, while the joining tests build them
 * with + and +=. Both rest on the same two rules: neighbouring pieces of one kind merge, and empty
 * text leaves no piece.
 */
#include "platform/Markup.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using Pieces = std::vector<TMarkup::TPiece>;

TEST(Markup, FormatKeepsEveryArgumentApartAsALiteralPiece)
{
    const struct {
        const char* what;
        const char* format;
        std::vector<std::string> arguments;
        Pieces pieces;
    } cases[] = {
        {"a path between tags", "(<color=clGrayText>«%s»</color>)", {"/srv/<b>x</b>"},
         {{"(<color=clGrayText>«", false}, {"/srv/<b>x</b>", true}, {"»</color>)", false}}},
        {"two arguments side by side", "%s%s", {"a", "<b>"}, {{"a<b>", true}}},
        {"a placeholder in an argument is not filled", "%s и %s", {"%s", "b"},
         {{"%s", true}, {" и ", false}, {"b", true}}},
        {"%% is one percent sign", "%s: 50%%", {"x"}, {{"x", true}, {": 50%", false}}},
        {"other placeholders stay", "%d %x %", {}, {{"%d %x %", false}}},
        {"a placeholder without an argument stands for nothing", "<b>%s</b>", {}, {{"<b></b>", false}}},
        {"an argument without a placeholder is dropped", "нет", {"лишний"}, {{"нет", false}}},
        {"an empty argument leaves no piece", "«%s»", {""}, {{"«»", false}}},
        {"an empty template", "", {"x"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMarkup markup;
        // The arguments are spelled out in braces at the call, so their number has to pick the
        // call. A row with three would run the default branch and lose its third.
        switch (c.arguments.size()) {
        case 0: markup = TMarkup::Format(c.format, {}); break;
        case 1: markup = TMarkup::Format(c.format, {c.arguments[0]}); break;
        default: markup = TMarkup::Format(c.format, {c.arguments[0], c.arguments[1]}); break;
        }
        EXPECT_EQ(markup.Pieces(), c.pieces);
    }
}

TEST(Markup, JoiningMergesNeighboursOfOneKindAndJoinedShowsEveryPiece)
{
    // The two literals meet and become one piece, "a<b>.txt", while "\r" is markup again and stays
    // apart. Adding an empty text must not leave an empty piece at the end.
    TMarkup text = TMarkup("Извлекаю ") + TMarkup::Literal("a<b>") + TMarkup::Literal(".txt") + "\r";
    text += TMarkup();
    EXPECT_EQ(text.Pieces(), (Pieces{{"Извлекаю ", false}, {"a<b>.txt", true}, {"\r", false}}));
    EXPECT_EQ(text.Joined(), "Извлекаю a<b>.txt\r");
    // The same characters as markup are another text.
    EXPECT_NE(text, TMarkup(text.Joined()));
    EXPECT_TRUE(TMarkup(std::string()).Empty());
    EXPECT_TRUE(TMarkup::Literal("").Empty());
    // The cast makes nullptr a C string, which has to give an empty text too.
    EXPECT_TRUE(TMarkup(static_cast<const char*>(nullptr)).Empty());
}

} // namespace
} // namespace norva
