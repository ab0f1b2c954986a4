#pragma once

#include "ui/Canvas.h"
#include "ui/Colors.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace norva {

enum TMarkupEffect : std::uint8_t { meNone, meRaised, meSunken };

// One inline tag of markup text and what it does to the drawing state.
struct TMarkupTag {
    enum TAction : std::uint8_t {
        AddStyle,        // <b> <i> <u> <s>
        RemoveStyle,     // </b> </i> </u> </s>
        SetColor,        // <color=value>
        ResetColor,      // </color>: back to the colour the text began with
        SetHighlight,    // <highlight> (clInfoBk) or <highlight=value>
        ClearHighlight,  // </highlight>
        SetEffect,       // <raised> <sunken> and either closing tag (meNone)
    };
    TAction Action;
    TFontStyles Style = 0;
    TColor Color = clNone;
    TMarkupEffect Effect = meNone;
    std::size_t Length = 0;  // characters the tag takes in the text

    bool ChangesFont() const { return Action <= ResetColor; }
    bool ChangesBrush() const { return Action == SetHighlight || Action == ClearHighlight; }
};

// The tag that starts at text[pos], if any. Tags are lower case and exact;
// anything else, including a colour value that cannot be read, is ordinary text.
std::optional<TMarkupTag> ParseTagAt(std::u32string_view text, std::size_t pos);

// A colour value inside a tag: a table name when it starts with "cl" (that
// test respects case, the name itself does not), else an integer.
std::optional<TColor> ParseTagColor(std::u32string_view value);

} // namespace norva
