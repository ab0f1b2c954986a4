#include "ui/MarkupDraw.h"

#include "ui/MarkupText.h"

#include <vector>

namespace norva {

namespace {

void ApplyFont(TCanvas& canvas, TColor color, TFontStyles style)
{
    if (canvas.FontColor() != color) canvas.SetFontColor(color);
    if (canvas.FontStyle() != style) canvas.SetFontStyle(style);
}

// Highlight cells at full line height; the brush is clear at the start of
// every line and follows the entries that carry a brush change.
void DrawHighlights(TCanvas& canvas, const TLineInfo& line, const TLinePlacement& place, int lineHeight)
{
    int x = place.X;
    for (std::size_t j = 0; j < place.Highlighted; ++j) {
        const TCharInfo& e = line.Chars[j];
        if (e.BrushChanged) {
            canvas.SetBrushStyle(e.BrushStyle);
            if (e.BrushStyle != bsClear) canvas.SetBrushColor(e.BrushColor);
        }
        if (canvas.BrushStyle() != bsClear && e.Width > 0)
            canvas.FillRect(TRect::Bounds(x, place.Y, e.Width, lineHeight));
        x += e.Width;
    }
    canvas.SetBrushStyle(bsClear);
}

// Characters go out in runs of one font and colour; a relief character
// ends a run, as its copy must lie beneath it.
void DrawChars(TCanvas& canvas, const TLineInfo& line, const TLinePlacement& place, TColor effectColor)
{
    std::vector<TCanvas::TPlacedChar> run;
    auto flush = [&] {
        canvas.CharsOut(place.Y, run);
        run.clear();
    };
    int x = place.X;
    for (std::size_t j = 0; j < place.Drawn; ++j) {
        const TCharInfo& e = line.Chars[j];
        // The first entry of a line brings its own state, so that a line
        // following a clipped one does not inherit a stale font.
        if ((e.FontChanged || j == 0) && (canvas.FontColor() != e.FontColor || canvas.FontStyle() != e.FontStyle)) {
            flush();
            ApplyFont(canvas, e.FontColor, e.FontStyle);
        }
        if (e.Char != 0) {
            if (e.Effect != meNone && MarkupEffectDepth != 0) {
                flush();
                const TColor color = canvas.FontColor();
                const int offset = e.Effect == meRaised ? -1 : 1;
                canvas.SetFontColor(effectColor);
                canvas.CharOut(x + offset, place.Y + offset, e.Char);
                canvas.SetFontColor(color);
                canvas.CharOut(x, place.Y, e.Char);
            } else {
                run.push_back({x, e.Char});
            }
        }
        x += e.Width;
    }
    flush();
}

int DrawnWidth(const TLineInfo& line, const TLinePlacement& place)
{
    int width = 0;
    for (std::size_t j = 0; j < place.Drawn; ++j) width += line.Chars[j].Width;
    return width;
}

} // namespace

void DrawMarkupLayout(TCanvas& canvas, const TMarkupLayout& layout, const TMarginParams* params, unsigned flags,
                      const TMarkupStart& start, TColor effectColor)
{
    const TRect clip = layout.Clip.Intersected(layout.Rect);
    canvas.SetBrushStyle(start.BrushStyle);
    if (start.BrushStyle != bsClear) canvas.SetBrushColor(start.BrushColor);
    canvas.FillRect(clip);
    // Everything stays inside the clip, so that no highlight or background
    // cell spills over a frame or a neighbouring control.
    TClipScope scope(canvas, clip);

    for (std::size_t k = 0; k < layout.Lines.size(); ++k) {
        const TLineInfo& line = layout.Lines[k];
        const TLinePlacement place = PlaceLine(layout, k, params, flags);
        if (place.Y > clip.Bottom) break;
        if (start.BrushStyle != bsClear) {
            canvas.SetBrushStyle(start.BrushStyle);
            canvas.SetBrushColor(start.BrushColor);
            canvas.FillRect(TRect::Bounds(place.X, place.Y, line.Width, layout.LineHeight));
            canvas.SetBrushStyle(bsClear);
        }
        DrawHighlights(canvas, line, place, layout.LineHeight);
        DrawChars(canvas, line, place, effectColor);
        if (place.Ellipsis) {
            ApplyFont(canvas, start.FontColor, start.FontStyle);
            canvas.TextOut(place.X + DrawnWidth(line, place), place.Y, QStringLiteral("..."));
        }
    }
}

} // namespace norva
