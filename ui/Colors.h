#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace norva {

// A colour as the controls store it: $00BBGGRR for a plain RGB colour,
// $80000000 + n for system colour n, clNone for "no colour".
using TColor = std::int32_t;

constexpr TColor SystemColor(int n) { return static_cast<TColor>(0x80000000u + static_cast<unsigned>(n)); }
constexpr TColor RGBColor(int r, int g, int b) { return (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF); }
constexpr int RedOf(TColor c) { return c & 0xFF; }
constexpr int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(TColor c) { return (c >> 16) & 0xFF; }
constexpr bool IsSystemColor(TColor c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0x80000000u; }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1),
                 clActiveCaption = SystemColor(2), clInactiveCaption = SystemColor(3),
                 clMenu = SystemColor(4), clWindow = SystemColor(5), clWindowFrame = SystemColor(6),
                 clMenuText = SystemColor(7), clWindowText = SystemColor(8),
                 clCaptionText = SystemColor(9), clActiveBorder = SystemColor(10),
                 clInactiveBorder = SystemColor(11), clAppWorkSpace = SystemColor(12),
                 clHighlight = SystemColor(13), clHighlightText = SystemColor(14),
                 clBtnFace = SystemColor(15), clBtnShadow = SystemColor(16),
                 clGrayText = SystemColor(17), clBtnText = SystemColor(18),
                 clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                 cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22),
                 clInfoText = SystemColor(23), clInfoBk = SystemColor(24);
constexpr TColor clNone = 0x1FFFFFFF;
// "The control's own default": each control that accepts it says what it stands for.
constexpr TColor clDefault = 0x20000000;

// Windows MulDiv: a * b / c on 64 bits, rounded half away from zero; -1 when c is 0
// or the result does not fit.
int MulDiv(int a, int b, int c);

// System colours come from the application palette (see Colors.cpp for the
// roles); every other value, clNone included, is returned unchanged.
TColor ResolveColor(TColor color);
// The colour to paint with; clNone gives a fully transparent colour.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Colour names compare without regard to letter case.
std::optional<TColor> ColorFromName(QStringView name);
// The name when the colour table has one, else "$" and eight hex digits.
QString ColorToString(TColor color);
// Integer syntax of the colour texts: optional leading blanks and sign, then
// decimal digits, or hex digits after "$", "x", "X", "0x" or "0X".
std::optional<std::int32_t> ParseInteger(QStringView text);

// Factor 128 keeps the colour, lower darkens, higher lightens.
TColor ShadeColor(TColor color, std::uint8_t factor);
TColor AverageColors(TColor a, TColor b);
TColor BlendColors(TColor a, TColor b, std::uint8_t num, std::uint8_t den);
// One third of a, two thirds of b (rounded); b == -1 stands for clBtnFace.
TColor MixColors(TColor a, TColor b);
// Per channel (p + 2 * c + 1) / 3, the same rounding as MixColors.
std::uint8_t MixChannel(int p, int c);
TColor HighlightShade();

struct THLS {
    int H = 0, L = 0, S = 0;  // each 0 ... 240
    bool operator==(const THLS&) const = default;
};
THLS ColorToHLS(TColor color);
TColor HLSToColor(int h, int l, int s);
TColor AdjustLuminance(TColor color, int percent);

} // namespace norva
