#include "ui/MarkupText.h"

#include "ui/MarkupDraw.h"
#include "ui/MarkupMeasurer.h"

#include <string>

namespace norva {

namespace {

// Puts the canvas font and brush back however the call ends.
class TCanvasStateGuard {
public:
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
    const TColor beneath = start.BrushStyle == bsClear
                               ? canvas.Pixel((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2)
                               : start.BrushColor;
    if (MarkupEffectDepth == 0) return beneath;
    return ShadeColor(beneath, static_cast<std::uint8_t>(128 + MulDiv(96, MarkupEffectDepth, 32)));
}

int RenderText(TCanvas& canvas, const QString& text, TRect& rect, const TMarginParams* params, unsigned flags,
               bool plain)
{
    if (text.isEmpty()) return 0;
    TCanvasStateGuard guard(canvas);
    const TColor effectColor = EffectColor(canvas, rect, guard.Start());
    canvas.SetBrushStyle(bsClear);
    TCanvasMeasurer measurer(canvas);
    const std::u32string codes = text.toStdU32String();
    const TMarkupLayout layout = LayoutMarkup(codes, rect, params, flags, guard.Start(), measurer, plain);
    if (!(flags & DT_CALCRECT)) DrawMarkupLayout(canvas, layout, params, flags, guard.Start(), effectColor);
    rect = layout.Rect;
    return layout.TotalHeight;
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

int DrawMarkupText(TCanvas& canvas, const QFont* font, TColor fontColor, const QString& text, unsigned flags,
                   bool wordWrap, TRect& rect)
{
    if (font) canvas.AssignFont(*font, fontColor);
    flags = wordWrap ? (flags & ~DT_SINGLELINE) | DT_WORDBREAK : (flags & ~DT_WORDBREAK) | DT_SINGLELINE;
    return DrawMarkupTextEx(canvas, text, rect, nullptr, flags);
}

int DrawSingleLineText(TCanvas& canvas, const QString& text, const TRect& rect, const TMarginParams* params,
                       unsigned flags)
{
    TRect copy = rect;
    return DrawPlainTextEx(canvas, text, copy, params, flags | DT_SINGLELINE | DT_VCENTER);
}

const TMarginParams& DefaultDrawTextParams()
{
    static const TMarginParams params{20, 0, 2, 1, 0};
    return params;
}

} // namespace norva
