#pragma once

#include "ui/Colors.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QList>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class QPainter;

namespace norva {

// A rectangle with exclusive right and bottom edges, so that the kit's
// arithmetic (Right - Left is the width) reads as written.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    static TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
    TRect Intersected(const TRect& other) const;
    bool operator==(const TRect&) const = default;
};

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The device context, font and brush that the kit's drawing routines work on,
// over a QPainter. The font colour and style, the brush and the pen are kept
// as the kit's own values and only turned into Qt objects when something is
// drawn, so that routines can save and restore them cheaply.
//
// Pixels can be read back when the painter draws into a QImage (also through
// a translation); on any other device (a widget) reads answer with the
// background hint, the colour the owner knows to lie beneath. Drawing that
// needs real pixels goes through DrawThroughImage there.
class TCanvas {
public:
    explicit TCanvas(QPainter& painter, TColor backgroundHint = clBtnFace);

    QPainter& Painter() { return painter_; }
    TColor BackgroundHint() const { return backgroundHint_; }

    // Font. The base font carries family and size; colour and style are separate.
    void AssignFont(const QFont& font, TColor color);
    const QFont& BaseFont() const { return baseFont_; }
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color) { fontColor_ = color; }
    TFontStyles FontStyle() const { return fontStyle_; }
    void SetFontStyle(TFontStyles style);
    // Metrics of the base font with the current style applied.
    QFontMetrics Metrics() const { return QFontMetrics(currentFont_); }

    TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(TBrushStyle style) { brushStyle_ = style; }
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color) { brushColor_ = color; }

    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor color) { penColor_ = color; }
    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle style) { penStyle_ = style; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width; }

    // Fills with the current brush; a clear brush paints nothing.
    void FillRect(const TRect& r);
    void FillRect(const TRect& r, TColor color);
    void SetPixel(int x, int y, TColor color);
    // Whether Pixel and ReadPixels give back what was drawn.
    bool CanReadPixels() const { return TargetImage() != nullptr; }
    TColor Pixel(int x, int y) const;
    // The pixels of r as an RGB32 image (areas outside the device and
    // unreadable devices give the background hint).
    QImage ReadPixels(const TRect& r) const;
    // Draws image with its top-left at (x, y), blending by its alpha.
    void DrawImage(int x, int y, const QImage& image);

    // Line of the current pen between two points on one row or one column; the
    // end point is not drawn. With a solid brush the gaps of a dashed pen are
    // painted in the brush colour.
    void Line(int x1, int y1, int x2, int y2);

    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Advance of one character in the current font, in whole pixels.
    int CharWidth(char32_t c) const;
    // One character with its cell's top-left at (x, y); the background is
    // left as it is. Clipping is the caller's (see TClipScope).
    void CharOut(int x, int y, char32_t c);
    // Characters with their cells' top-left at (X, y), in one go.
    struct TPlacedChar {
        int X;
        char32_t Char;
    };
    void CharsOut(int y, std::span<const TPlacedChar> chars);
    // Text with its top-left at (x, y): transparent with a clear brush,
    // else on the brush colour.
    void TextOut(int x, int y, const QString& text);
    // Each character at the given advance from the previous one, no clipping.
    void TextOutSpaced(int x, int y, const QString& text, const QList<int>& advances);

private:
    QPainter& painter_;
    TColor backgroundHint_;
    QFont baseFont_;
    QFont currentFont_;
    TColor fontColor_ = clWindowText;
    TFontStyles fontStyle_ = 0;
    TBrushStyle brushStyle_ = bsSolid;
    TColor brushColor_ = clWhite;
    TColor penColor_ = clBlack;
    TPenStyle penStyle_ = psSolid;
    int penWidth_ = 1;

    // What the painter was last given for text, so that drawing character
    // by character does not hand it the same font and pen each time.
    int ascent_ = 0;
    std::optional<QRawFont> rawFont_;  // made on the first CharsOut in a font
    bool painterFontValid_ = false;
    std::optional<TColor> painterPenColor_;

    QImage* TargetImage() const;
    // Where the logical origin lies on the target image.
    QPoint DeviceOffset() const;
    void SetCurrentFont(const QFont& font);
    void PrepareTextOutput();

    friend class TClipScope;
};

// Restricts drawing on a canvas to a rectangle (within the clipping already
// in force) for its lifetime.
class TClipScope {
public:
    TClipScope(TCanvas& canvas, const TRect& clip);
    ~TClipScope();
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    TCanvas& canvas_;
};

// Runs draw on a canvas whose pixels can be read back, so that blending and
// other read-back drawing work on any device: a canvas over an image is used
// as it is; otherwise draw gets a canvas over a transparent image covering r
// (same coordinates, same font, colours and background hint), whose result is
// then drawn at r. Untouched pixels keep what lies beneath. Drawing outside r
// is lost.
void DrawThroughImage(TCanvas& canvas, const TRect& r, const std::function<void(TCanvas&)>& draw);

// The glyph shown for a character: control characters have no glyph of their
// own and are shown as a small box so that they stay visible and measurable.
char32_t DisplayGlyph(char32_t c);

// A font with the kit's style set applied, and the style set a font carries.
QFont WithStyle(const QFont& base, TFontStyles style);
TFontStyles StyleOf(const QFont& font);

} // namespace norva
