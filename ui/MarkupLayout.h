#pragma once

#include "ui/Canvas.h"
#include "ui/Colors.h"
#include "ui/MarkupTags.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace norva {

// The DrawText flag bits the text renderer reads; all others are ignored.
constexpr unsigned DT_LEFT = 0x0000, DT_TOP = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002,
                   DT_VCENTER = 0x0004, DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020,
                   DT_CALCRECT = 0x0400, DT_EDITCONTROL = 0x2000, DT_END_ELLIPSIS = 0x8000;

// The layout of the DRAWTEXTPARAMS record; only the two margins are read.
struct TMarginParams {
    std::int32_t Size = 20;
    std::int32_t TabLength = 0;
    std::int32_t LeftMargin = 0;
    std::int32_t RightMargin = 0;
    std::int32_t LengthDrawn = 0;
};

// One laid-out character. Char 0 is a state carrier: no width, it only brings
// the font and brush state to the start of a line.
struct TCharInfo {
    char32_t Char = 0;
    int Width = 0;
    bool FontChanged = false;
    TColor FontColor = clWindowText;
    TFontStyles FontStyle = 0;
    bool BrushChanged = false;
    TColor BrushColor = clNone;
    TBrushStyle BrushStyle = bsClear;
    TMarkupEffect Effect = meNone;
};

struct TLineInfo {
    int Width = 0;  // both margins plus every entry's width
    std::vector<TCharInfo> Chars;
};

// Measures for the layout: the real one asks the canvas, tests use fixed widths.
class TMarkupMeasurer {
public:
    virtual ~TMarkupMeasurer() = default;
    // Advance of c in the starting font with the given style.
    virtual int CharWidth(char32_t c, TFontStyles style) = 0;
    // Height of a line and width of "..." in the starting font.
    virtual int LineHeight() = 0;
    virtual int EllipsisWidth() = 0;
};

// The font and brush a text starts with.
struct TMarkupStart {
    TColor FontColor = clWindowText;
    TFontStyles FontStyle = 0;
    TBrushStyle BrushStyle = bsClear;
    TColor BrushColor = clNone;
};

struct TMarkupLayout {
    std::vector<TLineInfo> Lines;  // the kept lines only
    int LineHeight = 0;
    int EllipsisWidth = 0;
    int TotalHeight = 0;
    int MaxWidth = 0;
    TRect Clip;  // the rectangle the caller passed in
    TRect Rect;  // the block's bounding rectangle
};

// Where line k of a layout is drawn and how much of it: entries are drawn
// while they fit entirely inside the clip; only the last line can end in
// "...", and then only when it runs past the clip.
struct TLinePlacement {
    int X = 0, Y = 0;
    std::size_t Highlighted = 0;  // entries whose highlight cell is painted
    std::size_t Drawn = 0;        // entries whose character is drawn
    bool Ellipsis = false;
};
TLinePlacement PlaceLine(const TMarkupLayout& layout, std::size_t k, const TMarginParams* params, unsigned flags);

// One run of the text to lay out. Tags are read inside markup runs only and
// never across the end of a run, so a literal run (outside text) is laid out
// as the characters it is; the state that tags set runs on through it.
struct TTextRun {
    std::u32string_view Text;
    bool Literal = false;
};

// Lays the runs out in rect as the renderer's layout pass does: tags,
// hard breaks and wrapping by break class with DT_WORDBREAK, lines dropped
// by DT_EDITCONTROL, then the block placed by the alignment flags.
TMarkupLayout LayoutMarkup(std::span<const TTextRun> runs, const TRect& rect, const TMarginParams* params,
                           unsigned flags, const TMarkupStart& start, TMarkupMeasurer& measurer);
// The same for one run: markup, or with plain every tag read as ordinary text.
TMarkupLayout LayoutMarkup(std::u32string_view text, const TRect& rect, const TMarginParams* params,
                           unsigned flags, const TMarkupStart& start, TMarkupMeasurer& measurer,
                           bool plain = false);

} // namespace norva
