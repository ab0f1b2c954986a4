/*
 * Builds a text as a row of pieces, each either markup or literal. The constructors, Literal,
 * Format and += all put their text in through Add, which drops empty text and merges neighbours of
 * one kind. Joined reads the pieces back in order, without their kinds.
 */
#include "platform/Markup.h"

namespace norva {

TMarkup::TMarkup(const char* markup)
{
    if (markup)
        Add(markup, false);
}

TMarkup::TMarkup(std::string markup)
{
    Add(markup, false);
}

TMarkup TMarkup::Literal(std::string text)
{
    TMarkup literal;
    literal.Add(text, true);
    return literal;
}

TMarkup TMarkup::Format(std::string_view markupTemplate, std::initializer_list<std::string_view> arguments)
{
    TMarkup result;
    const std::string_view* argument = arguments.begin();
    std::string run;
    for (size_t i = 0; i < markupTemplate.size(); ++i) {
        const char c = markupTemplate[i];
        const char next = i + 1 < markupTemplate.size() ? markupTemplate[i + 1] : '\0';
        // Both characters are consumed here, so "%%s" gives the text "%s" and takes no argument.
        if (c == '%' && next == '%') {
            run += '%';
            ++i;
        } else if (c == '%' && next == 's') {
            // The markup before the placeholder goes in first to keep the order: "a%sb" with "x"
            // gives markup "a", literal "x", markup "b".
            result.Add(run, false);
            run.clear();
            if (argument != arguments.end())
                result.Add(*argument++, true);
            ++i;
        } else {
            run += c;
        }
    }
    result.Add(run, false);
    return result;
}

TMarkup& TMarkup::operator+=(const TMarkup& more)
{
    for (const TPiece& piece : more.pieces_)
        Add(piece.Text, piece.Literal);
    return *this;
}

std::string TMarkup::Joined() const
{
    std::string joined;
    for (const TPiece& piece : pieces_)
        joined += piece.Text;
    return joined;
}

void TMarkup::Add(std::string_view text, bool literal)
{
    if (text.empty())
        return;
    if (!pieces_.empty() && pieces_.back().Literal == literal)
        pieces_.back().Text += text;
    else
        pieces_.push_back({std::string(text), literal});
}

} // namespace norva
