#include "ui/MarkupText.h"

#include "ui/MarkupDraw.h"

#include <QFontMetrics>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace norva {

namespace {

// Widths in the canvas font at the start of a call. Texts are laid out anew
// on every paint, so the advances of the common characters are kept per
// bold/italic combination (underline and strike-out do not change widths).
class TCanvasMeasurer final : public TMarkupMeasurer {
public:
    explicit TCanvasMeasurer(const TCanvas& canvas) : base_(canvas.BaseFont()), style_(canvas.FontStyle()) {}

    int CharWidth(char32_t c, TFontStyles style) override
    {
        TStyleWidths& widths = ForStyle(style);
        const char32_t glyph = DisplayGlyph(c);
        const QString text = QString::fromUcs4(&glyph, 1);
        if (c >= widths.Cached.size()) return widths.Metrics.horizontalAdvance(text);
        int& cached = widths.Cached[c];
        if (cached < 0) cached = widths.Metrics.horizontalAdvance(text);
        return cached;
    }
    int LineHeight() override { return ForStyle(style_).Metrics.height(); }
    int EllipsisWidth() override { return ForStyle(style_).Metrics.horizontalAdvance(QStringLiteral("...")); }

private:
    // Latin, Latin-1 and Cyrillic cover the system's texts.
    static constexpr std::size_t kCachedCodes = 0x500;
    struct TStyleWidths {
        QFontMetrics Metrics;
        std::vector<int> Cached;
    };
    QFont base_;
    TFontStyles style_;
    std::array<std::optional<TStyleWidths>, 4> styles_;

    TStyleWidths& ForStyle(TFontStyles style)
    {
        std::optional<TStyleWidths>& slot = styles_[style & (fsBold | fsItalic)];
        // Underline and strike-out come from the starting style: they do not
        // change advances, and the height of a line is the starting font's.
        const TFontStyles full = static_cast<TFontStyles>((style & (fsBold | fsItalic)) |
                                                          (style_ & (fsUnderline | fsStrikeOut)));
        if (!slot) slot.emplace(TStyleWidths{QFontMetrics(WithStyle(base_, full)), std::vector<int>(kCachedCodes, -1)});
        return *slot;
    }
};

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
