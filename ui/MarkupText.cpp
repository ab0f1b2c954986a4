/*
 * Draws or measures text on a canvas, with or without markup, and extracts the bare wording of a
 * marked-up text. The drawing calls all end in RenderRuns: it takes the text as runs of UTF-32
 * characters, records the canvas state, lays the runs out and draws the layout unless only a
 * measurement is wanted. That recorded state serves both as the starting point of the layout and
 * as what is put back at the end. Tag rewriting and the plain wording work on the pieces of a
 * TMarkup and need no canvas.
 */
#include "ui/MarkupText.h"

#include "ui/MarkupDraw.h"
#include "ui/MarkupMeasurer.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace norva {

namespace {

// Puts the canvas font and brush back however the call ends.
class TCanvasStateGuard {
public:
    // The state is read in the initialiser, so the guard has to be created before the first change
    // to the canvas.
    explicit TCanvasStateGuard(TCanvas& canvas)
        : canvas_(canvas),
          start_{canvas.FontColor(), canvas.FontStyle(), canvas.BrushStyle(), canvas.BrushColor()}
    {
    }
    ~TCanvasStateGuard()
    {
        canvas_.SetFontColor(start_.FontColor);
        canvas_.SetFontStyle(start_.FontStyle);
        canvas_.SetBrushStyle(start_.BrushStyle);
        if (start_.BrushStyle != bsClear) canvas_.SetBrushColor(start_.BrushColor);
    }
    TCanvasStateGuard(const TCanvasStateGuard&) = delete;
    TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;
    const TMarkupStart& Start() const { return start_; }

private:
    TCanvas& canvas_;
    const TMarkupStart start_;
};

// The colour of the relief copies: a lighter shade of what lies beneath the text.
TColor EffectColor(const TCanvas& canvas, const TRect& rect, const TMarkupStart& start)
{
    // With a clear brush there is no colour to ask for, so the pixel in the middle of rect stands
    // for the background. This must happen before the text is drawn, or the sample could hit a
    // glyph.
    const TColor beneath = start.BrushStyle == bsClear
                               ? canvas.Pixel((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2)
                               : start.BrushColor;
    if (MarkupEffectDepth == 0) return beneath;
    // At the depth of 16 the shade is 128 + 96 * 16 / 32 = 176. Depths above 42 would pass 255 and
    // wrap in the cast.
    return ShadeColor(beneath, static_cast<std::uint8_t>(128 + MulDiv(96, MarkupEffectDepth, 32)));
}

int RenderRuns(TCanvas& canvas, std::span<const TTextRun> runs, TRect& rect, const TMarginParams* params,
               unsigned flags)
{
    // No runs at all, or only empty ones, leave here with rect and canvas untouched.
    bool empty = true;
    for (const TTextRun& run : runs) empty = empty && run.Text.empty();
    if (empty) return 0;
    // The order matters: the guard records the brush before it is cleared, and the effect colour
    // is taken from the caller's rect before layout.Rect replaces it. Later steps read the
    // starting state from the guard, not from the canvas, whose brush is clear by then.
    TCanvasStateGuard guard(canvas);
    const TColor effectColor = EffectColor(canvas, rect, guard.Start());
    canvas.SetBrushStyle(bsClear);
    TCanvasMeasurer measurer(canvas);
    const TMarkupLayout layout = LayoutMarkup(runs, rect, params, flags, guard.Start(), measurer);
    if (!(flags & DT_CALCRECT)) DrawMarkupLayout(canvas, layout, params, flags, guard.Start(), effectColor);
    rect = layout.Rect;
    return layout.TotalHeight;
}

int RenderText(TCanvas& canvas, const QString& text, TRect& rect, const TMarginParams* params, unsigned flags,
               bool plain)
{
    // A named local, because the run refers to these characters until RenderRuns returns.
    const std::u32string codes = text.toStdU32String();
    const TTextRun run{codes, plain};
    return RenderRuns(canvas, std::span(&run, 1), rect, params, flags);
}

// The pieces as the layout reads them; codes holds their characters.
std::vector<TTextRun> RunsOf(const TMarkup& text, std::vector<std::u32string>& codes)
{
    codes.clear();
    for (const TMarkup::TPiece& piece : text.Pieces())
        codes.push_back(QString::fromStdString(piece.Text).toStdU32String());
    // The runs are made in a second pass, when codes has stopped growing. A push_back that
    // reallocates moves the strings, which could leave a run made earlier pointing at characters
    // that are gone. For the same reason the caller must keep codes alive and unchanged while it
    // uses the runs.
    std::vector<TTextRun> runs;
    for (std::size_t k = 0; k < codes.size(); ++k) runs.push_back({codes[k], text.Pieces()[k].Literal});
    return runs;
}

// Rewrites the markup pieces through rewrite; literal pieces stay.
TMarkup MapMarkupPieces(const TMarkup& text, const std::function<QString(const QString&)>& rewrite)
{
    // A literal piece is wrapped as literal again; passed on as markup, a "<b>" inside it would
    // turn into a tag.
    TMarkup result;
    for (const TMarkup::TPiece& piece : text.Pieces())
        result += piece.Literal ? TMarkup::Literal(piece.Text)
                                : TMarkup(rewrite(QString::fromStdString(piece.Text)).toStdString());
    return result;
}

} // namespace

int DrawMarkupTextEx(TCanvas& canvas, const QString& text, TRect& rect, const TMarginParams* params, unsigned flags)
{
    return RenderText(canvas, text, rect, params, flags, false);
}

int DrawPlainTextEx(TCanvas& canvas, const QString& text, TRect& rect, const TMarginParams* params, unsigned flags)
{
    return RenderText(canvas, text, rect, params, flags, true);
}

int DrawMarkupTextEx(TCanvas& canvas, const TMarkup& text, TRect& rect, const TMarginParams* params, unsigned flags)
{
    std::vector<std::u32string> codes;
    const std::vector<TTextRun> runs = RunsOf(text, codes);
    return RenderRuns(canvas, runs, rect, params, flags);
}

int DrawMarkupText(TCanvas& canvas, const QFont* font, TColor fontColor, const TMarkup& text, unsigned flags,
                   bool wordWrap, TRect& rect)
{
    // This happens before RenderRuns records the state, so the assigned font is what gets restored
    // and it stays on the canvas after the call. Without a font, fontColor has no effect.
    if (font) canvas.AssignFont(*font, fontColor);
    // Each branch also removes the opposite flag, so a caller's own DT_SINGLELINE or DT_WORDBREAK
    // cannot contradict wordWrap.
    flags = wordWrap ? (flags & ~DT_SINGLELINE) | DT_WORDBREAK : (flags & ~DT_WORDBREAK) | DT_SINGLELINE;
    return DrawMarkupTextEx(canvas, text, rect, nullptr, flags);
}

int DrawSingleLineText(TCanvas& canvas, const QString& text, const TRect& rect, const TMarginParams* params,
                       unsigned flags)
{
    TRect copy = rect;
    return DrawPlainTextEx(canvas, text, copy, params, flags | DT_SINGLELINE | DT_VCENTER);
}

TMarkup ReplaceColorTags(const TMarkup& text, const TColorTagProc& proc)
{
    return MapMarkupPieces(text, [&proc](const QString& markup) { return ReplaceColorTags(markup, proc); });
}

TMarkup ReplaceHighlightTags(const TMarkup& text, const TColorTagProc& proc)
{
    return MapMarkupPieces(text, [&proc](const QString& markup) { return ReplaceHighlightTags(markup, proc); });
}

QString MarkupPlainText(const TMarkup& text)
{
    std::u32string plain;
    // Kept across pieces, so a CR that ends one piece and an LF that begins the next still make a
    // single line break.
    char32_t previous = 0;
    for (const TMarkup::TPiece& piece : text.Pieces()) {
        const std::u32string codes = QString::fromStdString(piece.Text).toStdU32String();
        for (std::size_t i = 0; i < codes.size();) {
            if (!piece.Literal) {
                if (const auto tag = ParseTagAt(codes, i)) {
                    i += tag->Length;
                    // A tag parts a CR from an LF: "\r<b>\n" gives two line breaks, "\r\n" only
                    // one.
                    previous = U'>';
                    continue;
                }
            }
            const char32_t c = codes[i++];
            // The CR has already put out the "\n", so its LF is dropped. As previous then holds
            // the LF, "\r\n\n" correctly yields two breaks.
            if (c == U'\n' && previous == U'\r') {
                previous = c;
                continue;
            }
            previous = c;
            plain += c == U'\r' ? U'\n' : c;
        }
    }
    return QString::fromStdU32String(plain);
}

QString MarkupPlainText(const QString& markup)
{
    return MarkupPlainText(TMarkup(markup.toStdString()));
}

const TMarginParams& DefaultDrawTextParams()
{
    static const TMarginParams params{20, 0, 2, 1, 0};
    return params;
}

} // namespace norva
