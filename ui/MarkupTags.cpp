/*
 * Reads one inline tag at a given position and reports it as a TMarkupTag: which part of the
 * drawing state changes and how many characters to skip. Fixed tags are matched against a table;
 * the two that can carry a value are cut apart by hand and pass the value to ParseTagColor. No
 * state is kept between calls, so the caller walks the text itself and moves on by the tag's
 * Length.
 */
#include "ui/MarkupTags.h"

#include <QString>

#include <array>

namespace norva {

namespace {

struct TSimpleTag {
    std::u32string_view Text;
    TMarkupTag::TAction Action;
    TFontStyles Style;
    TMarkupEffect Effect;
};

// "<s>" comes before "<sunken>" and "</s>" before "</sunken>"; as every form
// is matched whole, the order only matters for reading.
constexpr std::array<TSimpleTag, 14> kSimpleTags = {{
    {U"<b>", TMarkupTag::AddStyle, fsBold, meNone},
    {U"</b>", TMarkupTag::RemoveStyle, fsBold, meNone},
    {U"<i>", TMarkupTag::AddStyle, fsItalic, meNone},
    {U"</i>", TMarkupTag::RemoveStyle, fsItalic, meNone},
    {U"<u>", TMarkupTag::AddStyle, fsUnderline, meNone},
    {U"</u>", TMarkupTag::RemoveStyle, fsUnderline, meNone},
    {U"<s>", TMarkupTag::AddStyle, fsStrikeOut, meNone},
    {U"</s>", TMarkupTag::RemoveStyle, fsStrikeOut, meNone},
    {U"<sunken>", TMarkupTag::SetEffect, 0, meSunken},
    {U"</sunken>", TMarkupTag::SetEffect, 0, meNone},
    {U"<raised>", TMarkupTag::SetEffect, 0, meRaised},
    {U"</raised>", TMarkupTag::SetEffect, 0, meNone},
    {U"</color>", TMarkupTag::ResetColor, 0, meNone},
    {U"</highlight>", TMarkupTag::ClearHighlight, 0, meNone},
}};

constexpr std::u32string_view kColorOpen = U"<color=";
constexpr std::u32string_view kHighlightOpen = U"<highlight";

} // namespace

std::optional<TColor> ParseTagColor(std::u32string_view value)
{
    const QString text = QString::fromUcs4(value.data(), static_cast<qsizetype>(value.size()));
    if (text.startsWith(QLatin1StringView("cl"))) return ColorFromName(text);
    return ParseInteger(text);
}

std::optional<TMarkupTag> ParseTagAt(std::u32string_view text, std::size_t pos)
{
    // The shortest tag, "<b>", takes three characters: with pos 0 and size 3 the test 2 >= 3 fails
    // and reading goes on, while size 2 ends here.
    if (pos + 2 >= text.size() || text[pos] != U'<') return std::nullopt;
    const std::u32string_view rest = text.substr(pos);
    for (const TSimpleTag& tag : kSimpleTags)
        if (rest.starts_with(tag.Text))
            return TMarkupTag{tag.Action, tag.Style, clNone, tag.Effect, tag.Text.size()};

    if (rest.starts_with(kColorOpen)) {
        const std::size_t close = rest.find(U'>');
        // The prefix is 7 characters long, so "<color=>" has its bracket at 7 and is refused for
        // want of a value. In "<color=255>" the bracket is at 10: the value is the 3 characters
        // from 7, and the tag's length is 11.
        if (close == std::u32string_view::npos || close <= kColorOpen.size()) return std::nullopt;
        const auto color = ParseTagColor(rest.substr(kColorOpen.size(), close - kColorOpen.size()));
        if (!color) return std::nullopt;
        return TMarkupTag{TMarkupTag::SetColor, 0, *color, meNone, close + 1};
    }
    if (rest.starts_with(kHighlightOpen)) {
        const std::size_t close = rest.find(U'>');
        if (close == std::u32string_view::npos || close < kHighlightOpen.size()) return std::nullopt;
        if (close == kHighlightOpen.size())
            return TMarkupTag{TMarkupTag::SetHighlight, 0, clInfoBk, meNone, close + 1};
        // After the 10 characters of the prefix only ">" or "=" may follow; "<highlighted>" has an
        // "e" there and stays ordinary text.
        if (rest[kHighlightOpen.size()] != U'=') return std::nullopt;
        const std::size_t from = kHighlightOpen.size() + 1;
        if (close == from) return std::nullopt;
        const auto color = ParseTagColor(rest.substr(from, close - from));
        if (!color) return std::nullopt;
        return TMarkupTag{TMarkupTag::SetHighlight, 0, *color, meNone, close + 1};
    }
    return std::nullopt;
}

} // namespace norva
