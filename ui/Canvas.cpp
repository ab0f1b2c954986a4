/*
 * Carries out the kit's drawing on a QPainter, from colours, pen, brush and font kept in the
 * canvas. Text output passes through PrepareTextOutput, which hands the painter a font or pen only
 * when it differs from the last one given. Code that changes either directly on the painter must
 * therefore restore it, as Line does, or reset the cached state, as TClipScope does. Reading
 * pixels works on the painter's target image, and DrawThroughImage supplies a temporary one where
 * the device is something else.
 */
#include "ui/Canvas.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <array>

namespace norva {

namespace {

// Windows' patterns for one-pixel dashed pens: lengths of alternating on and
// off runs, starting with on.
struct TDashPattern {
    std::array<int, 6> Runs;
    int Count;
};

// Each pattern has an even number of runs, so on and off still alternate when it repeats.
// psInsideFrame takes the default and is drawn solid.
TDashPattern PatternOf(TPenStyle style)
{
    switch (style) {
    case psDash: return {{18, 6}, 2};
    case psDot: return {{3, 3}, 2};
    case psDashDot: return {{9, 6, 3, 6}, 4};
    case psDashDotDot: return {{9, 3, 3, 3, 3, 3}, 6};
    default: return {{}, 0};  // solid: one run over the whole line
    }
}

QRgb Composed(QRgb pixel, QRgb background)
{
    const int a = qAlpha(pixel);
    if (a == 255) return pixel;
    // Premultiplied formats store the colour already scaled by alpha.
    auto channel = [a](int p, int b) { return std::min(255, p + b * (255 - a) / 255); };
    return qRgb(channel(qRed(pixel), qRed(background)), channel(qGreen(pixel), qGreen(background)),
                channel(qBlue(pixel), qBlue(background)));
}

} // namespace

TRect TRect::Intersected(const TRect& other) const
{
    TRect r{std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
            std::min(Bottom, other.Bottom)};
    // Disjoint rectangles would leave crossed edges, such as Left 20 and Right 10. Every empty
    // result becomes the all-zero rectangle, so empty results compare equal.
    if (r.IsEmpty()) r = {};
    return r;
}

TCanvas::TCanvas(QPainter& painter, TColor backgroundHint) : painter_(painter), backgroundHint_(backgroundHint)
{
    AssignFont(painter.font(), clWindowText);
}

void TCanvas::AssignFont(const QFont& font, TColor color)
{
    baseFont_ = font;
    // The style is taken from the font itself, so that the early return in SetFontStyle compares
    // with what is really in use.
    fontStyle_ = StyleOf(font);
    fontColor_ = color;
    SetCurrentFont(font);
}

void TCanvas::SetFontStyle(TFontStyles style)
{
    if (style == fontStyle_) return;
    fontStyle_ = style;
    // Starts from the base font, whose family and size stay untouched; WithStyle sets or clears
    // all four flags, so styles do not pile up.
    SetCurrentFont(WithStyle(baseFont_, style));
}

void TCanvas::SetCurrentFont(const QFont& font)
{
    // Everything derived from the font is renewed or dropped here together. A stale raw font would
    // make CharsOut draw in the old face.
    currentFont_ = font;
    ascent_ = QFontMetrics(font).ascent();
    rawFont_.reset();
    painterFontValid_ = false;
}

void TCanvas::PrepareTextOutput()
{
    if (!painterFontValid_) {
        painter_.setFont(currentFont_);
        painterFontValid_ = true;
    }
    // An empty painterPenColor_ differs from every colour, so the first text output sets the pen.
    if (painterPenColor_ != fontColor_) {
        painter_.setPen(ToQColor(fontColor_));
        painterPenColor_ = fontColor_;
    }
}

void TCanvas::FillRect(const TRect& r)
{
    if (brushStyle_ == bsClear) return;
    FillRect(r, brushColor_);
}

void TCanvas::FillRect(const TRect& r, TColor color)
{
    if (r.IsEmpty() || color == clNone) return;
    painter_.fillRect(r.ToQRect(), ToQColor(color));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    // A filled 1 by 1 rectangle leaves the painter's pen alone, which the text cache relies on.
    FillRect(TRect::Bounds(x, y, 1, 1), color);
}

QImage* TCanvas::TargetImage() const
{
    QPaintDevice* device = painter_.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    return static_cast<QImage*>(device);
}

QPoint TCanvas::DeviceOffset() const
{
    const QTransform transform = painter_.deviceTransform();
    // Keeps only the shift of the transform, rounded to whole pixels, so reading back assumes a
    // painter that is translated but not scaled or rotated.
    return QPoint(qRound(transform.dx()), qRound(transform.dy()));
}

TColor TCanvas::Pixel(int x, int y) const
{
    const QImage* image = TargetImage();
    const QRgb background = ToQColor(backgroundHint_).rgb();
    // With the painter translated by (10, 20), the logical point (3, 4) is read from image pixel
    // (13, 24).
    const QPoint at = QPoint(x, y) + (image ? DeviceOffset() : QPoint());
    if (!image || !image->rect().contains(at)) return FromQColor(QColor(background));
    const QRgb pixel = Composed(image->pixel(at), background);
    return RGBColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QImage TCanvas::ReadPixels(const TRect& r) const
{
    QImage result(std::max(0, r.Width()), std::max(0, r.Height()), QImage::Format_RGB32);
    // An r without width or height gives a null image, which callers get back as it is.
    if (result.isNull()) return result;
    const QRgb background = ToQColor(backgroundHint_).rgb();
    // Filled first, so that whatever the copy below does not reach already holds the background
    // hint.
    result.fill(background);
    const QImage* image = TargetImage();
    if (!image) return result;
    const QPoint offset = DeviceOffset();
    const QRect area = r.ToQRect().translated(offset).intersected(image->rect());
    // QRect's right and bottom are inclusive, hence the <= tests. The loop runs in device
    // coordinates and subtracts both shifts: with offset 5 and r.Left 10, device column 15 lands
    // in column 0.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            result.setPixel(x - offset.x() - r.Left, y - offset.y() - r.Top, Composed(image->pixel(x, y), background));
    return result;
}

void TCanvas::DrawImage(int x, int y, const QImage& image)
{
    painter_.drawImage(x, y, image);
}

void TCanvas::Line(int x1, int y1, int x2, int y2)
{
    if (penStyle_ == psClear || (x1 == x2 && y1 == y2)) return;
    const QColor pen = ToQColor(penColor_);
    if (x1 != x2 && y1 != y2) {
        // Without the save and restore the painter would keep the line's pen while
        // painterPenColor_ still named the text colour, and the next text would come out wrong.
        painter_.save();
        painter_.setPen(QPen(pen, penWidth_));
        painter_.drawLine(x1, y1, x2, y2);
        painter_.restore();
        return;
    }
    const bool horizontal = y1 == y2;
    // The distance leaves out the end point: from 2 to 7 the length is 5 and pixels 2 to 6 are
    // painted; from 7 to 2, pixels 7 down to 3.
    const int length = horizontal ? std::abs(x2 - x1) : std::abs(y2 - y1);
    const int step = horizontal ? (x2 > x1 ? 1 : -1) : (y2 > y1 ? 1 : -1);
    const int thickness = std::max(1, penWidth_);
    // Centres the thickness on the line: width 3 on row 10 covers rows 9 to 11, width 2 covers
    // rows 9 and 10.
    const int offset = thickness / 2;
    // Wide pens are always solid; thin ones follow the dash pattern run by run.
    const TDashPattern pattern = thickness > 1 ? PatternOf(psSolid) : PatternOf(penStyle_);
    const bool paintGaps = brushStyle_ == bsSolid;
    int pos = 0, run = 0;
    while (pos < length) {
        // A count of 0 stands for one solid run and must be tested before the modulo. The last run
        // is cut to fit: psDot over 8 pixels gives 3 on, 3 off, 2 on.
        const int len = pattern.Count == 0 ? length : std::min(pattern.Runs[run % pattern.Count], length - pos);
        const bool on = pattern.Count == 0 || run % 2 == 0;
        if (on || paintGaps) {
            const int a = (horizontal ? x1 : y1) + step * pos;
            const int b = a + step * (len - 1);
            // A line drawn leftwards or upwards has b below a, but the rectangle needs its smaller
            // coordinate.
            const int lo = std::min(a, b);
            const QColor color = on ? pen : ToQColor(brushColor_);
            if (horizontal)
                painter_.fillRect(QRect(lo, y1 - offset, len, thickness), color);
            else
                painter_.fillRect(QRect(x1 - offset, lo, thickness, len), color);
        }
        pos += len;
        ++run;
    }
}

int TCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(currentFont_).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const
{
    // Every line of a font is as high as the font; the text does not matter.
    return QFontMetrics(currentFont_).height();
}

int TCanvas::CharWidth(char32_t c) const
{
    // Measures the same substitute glyph that CharOut draws, so layout and output agree for
    // control characters.
    const char32_t glyph = DisplayGlyph(c);
    return QFontMetrics(currentFont_).horizontalAdvance(QString::fromUcs4(&glyph, 1));
}

void TCanvas::CharOut(int x, int y, char32_t c)
{
    const char32_t glyph = DisplayGlyph(c);
    PrepareTextOutput();
    // drawText expects the baseline, so the ascent is added to the cell's top.
    painter_.drawText(x, y + ascent_, QString::fromUcs4(&glyph, 1));
}

void TCanvas::CharsOut(int y, std::span<const TPlacedChar> chars)
{
    if (chars.empty()) return;
    // Glyph runs leave out underline and strike-out; such text is rare.
    if (currentFont_.underline() || currentFont_.strikeOut()) {
        for (const TPlacedChar& placed : chars) CharOut(placed.X, y, placed.Char);
        return;
    }
    if (!rawFont_) rawFont_ = QRawFont::fromFont(currentFont_);
    // Glyphs are placed at the layout's whole-pixel positions; characters the
    // font itself lacks go through the painter, which finds a fallback font.
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(chars.size()));
    positions.reserve(static_cast<qsizetype>(chars.size()));
    for (const TPlacedChar& placed : chars) {
        const char32_t c = DisplayGlyph(placed.Char);
        quint32 glyph = 0;
        // One QChar holds a single UTF-16 unit, so characters above 0xFFFF keep glyph 0 and take
        // the painter's route.
        if (c <= 0xFFFF && rawFont_->isValid()) {
            const QChar ch(static_cast<char16_t>(c));
            int count = 1;
            if (!rawFont_->glyphIndexesForChars(&ch, 1, &glyph, &count) || count != 1) glyph = 0;
        }
        // Index 0 is the font's missing-glyph entry. Such characters are drawn at once, ahead of
        // the collected run.
        if (glyph == 0) {
            CharOut(placed.X, y, placed.Char);
            continue;
        }
        glyphs.append(glyph);
        positions.append(QPointF(placed.X, 0));
    }
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(*rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    PrepareTextOutput();
    painter_.drawGlyphRun(QPointF(0, y + ascent_), run);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics metrics(currentFont_);
    // The background has to go down first, or it would cover the text.
    if (brushStyle_ == bsSolid) FillRect(TRect::Bounds(x, y, metrics.horizontalAdvance(text), metrics.height()));
    PrepareTextOutput();
    painter_.drawText(x, y + ascent_, text);
}

void TCanvas::TextOutSpaced(int x, int y, const QString& text, const QList<int>& advances)
{
    PrepareTextOutput();
    // Split into whole code points, so a surrogate pair counts as one character and uses one
    // advance.
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t glyph = DisplayGlyph(codes[i]);
        painter_.drawText(x, y + ascent_, QString::fromUcs4(&glyph, 1));
        // With x 10 and advances 7 and 8, three characters stand at 10, 17 and 25. Once the
        // advances run out x stays put, so further characters would overlap.
        if (i < advances.size()) x += advances[i];
    }
}

TClipScope::TClipScope(TCanvas& canvas, const TRect& clip) : canvas_(canvas)
{
    QPainter& painter = canvas.Painter();
    painter.save();
    // With a clip already in force the new one can only narrow it, which lets scopes nest. They
    // must end in reverse order, since each restore undoes the latest save.
    painter.setClipRect(clip.ToQRect(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

TClipScope::~TClipScope()
{
    canvas_.Painter().restore();
    // The restore brought back the font and pen of before the scope.
    canvas_.painterFontValid_ = false;
    canvas_.painterPenColor_.reset();
}

void DrawThroughImage(TCanvas& canvas, const TRect& r, const std::function<void(TCanvas&)>& draw)
{
    if (canvas.CanReadPixels()) {
        draw(canvas);
        return;
    }
    if (r.IsEmpty()) return;
    QImage image(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    // A new QImage has undefined contents; clearing it is what leaves untouched pixels see-through
    // in the final blend.
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is drawn onto the real canvas.
        QPainter painter(&image);
        // Moves r's corner to the image's origin, so draw can go on using the caller's
        // coordinates.
        painter.translate(-r.Left, -r.Top);
        TCanvas offscreen(painter, canvas.BackgroundHint());
        // The font must come before the style, because AssignFont resets the style to the font's
        // own.
        offscreen.AssignFont(canvas.BaseFont(), canvas.FontColor());
        offscreen.SetFontStyle(canvas.FontStyle());
        offscreen.SetBrushStyle(canvas.BrushStyle());
        offscreen.SetBrushColor(canvas.BrushColor());
        offscreen.SetPenColor(canvas.PenColor());
        offscreen.SetPenStyle(canvas.PenStyle());
        offscreen.SetPenWidth(canvas.PenWidth());
        draw(offscreen);
    }
    canvas.DrawImage(r.Left, r.Top, image);
}

char32_t DisplayGlyph(char32_t c)
{
    // Covers codes 0 to 31, tab and line feed included. The box lies above that range, so applying
    // this twice changes nothing.
    return c < 32 ? U'\u25AF' : c;
}

QFont WithStyle(const QFont& base, TFontStyles style)
{
    // Works on a copy and writes each flag either way, so a bold base loses its weight when fsBold
    // is absent.
    QFont font(base);
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

TFontStyles StyleOf(const QFont& font)
{
    // Reads back the flags WithStyle sets; a bold, underlined font gives 1 | 4 = 5.
    return static_cast<TFontStyles>((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                                    (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
}

} // namespace norva
