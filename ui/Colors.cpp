/*
 * Turns stored colour values into colours that can be painted, and does integer arithmetic on
 * their channels. The shading, averaging, blending and mixing functions and ColorToHLS first send
 * their inputs through ResolveColor, so a system colour is read from the palette at the time of
 * the call and the result does not follow later palette changes. Names are converted through one
 * table, and numbers by a strict parser that reports failure as an empty optional. AdjustLuminance
 * chains the two HLS conversions, whose three values share a scale of 0 to 240.
 */
#include "ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace norva {

namespace {

struct TNamedColor {
    const char* Name;
    TColor Value;
};

// Both directions search this table from the front. clDefault has no entry, so ColorToString
// writes it as "$20000000".
constexpr std::array<TNamedColor, 42> kColorNames = {{
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clScrollBar", clScrollBar}, {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption}, {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu}, {"clWindow", clWindow}, {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText}, {"clWindowText", clWindowText}, {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder}, {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText}, {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText}, {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight}, {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk}, {"clNone", clNone},
}};

// Where a system colour comes from. Most have a palette role; the few that
// describe parts of the desktop Qt does not draw (the desktop itself, window
// captions and borders) are taken from the nearest role as well, so that a
// dark or high-contrast palette stays consistent.
struct TSystemColorSource {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// A row's position is the n of SystemColor(n), so rows cannot be reordered or left out without
// changing the constants in step.
constexpr std::array<TSystemColorSource, 25> kSystemColors = {{
    {QPalette::Active, QPalette::Button},            // 0 clScrollBar
    {QPalette::Active, QPalette::Dark},              // 1 clBackground
    {QPalette::Active, QPalette::Highlight},         // 2 clActiveCaption
    {QPalette::Inactive, QPalette::Dark},            // 3 clInactiveCaption
    {QPalette::Active, QPalette::Window},            // 4 clMenu
    {QPalette::Active, QPalette::Base},              // 5 clWindow
    {QPalette::Active, QPalette::Shadow},            // 6 clWindowFrame
    {QPalette::Active, QPalette::WindowText},        // 7 clMenuText
    {QPalette::Active, QPalette::Text},              // 8 clWindowText
    {QPalette::Active, QPalette::HighlightedText},   // 9 clCaptionText
    {QPalette::Active, QPalette::Button},            // 10 clActiveBorder
    {QPalette::Inactive, QPalette::Button},          // 11 clInactiveBorder
    {QPalette::Active, QPalette::Dark},              // 12 clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},         // 13 clHighlight
    {QPalette::Active, QPalette::HighlightedText},   // 14 clHighlightText
    {QPalette::Active, QPalette::Button},            // 15 clBtnFace
    {QPalette::Active, QPalette::Dark},              // 16 clBtnShadow
    {QPalette::Disabled, QPalette::Text},            // 17 clGrayText
    {QPalette::Active, QPalette::ButtonText},        // 18 clBtnText
    {QPalette::Disabled, QPalette::WindowText},      // 19 clInactiveCaptionText
    {QPalette::Active, QPalette::Light},             // 20 clBtnHighlight
    {QPalette::Active, QPalette::Shadow},            // 21 cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},          // 22 cl3DLight
    {QPalette::Active, QPalette::ToolTipText},       // 23 clInfoText
    {QPalette::Active, QPalette::ToolTipBase},       // 24 clInfoBk
}};

QPalette ApplicationPalette()
{
    // A colour can be asked for before the application object exists; a default-constructed
    // palette is used then.
    return qApp ? QGuiApplication::palette() : QPalette();
}

int HexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

} // namespace

int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const unsigned long long ap = static_cast<unsigned long long>(std::llabs(p));
    const unsigned long long ac = static_cast<unsigned long long>(std::llabs(static_cast<long long>(c)));
    // Adding half the divisor to the magnitudes and restoring the sign afterwards rounds halves
    // away from zero: MulDiv(-5, 1, 2) computes (5 + 1) / 2 = 3 and returns -3.
    const unsigned long long q = (ap + ac / 2) / ac;
    if (q > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return -1;
    return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

TColor ResolveColor(TColor color)
{
    if (!IsSystemColor(color)) return color;
    // The low byte is the index and the two bytes above it must be zero: $8000010F is answered
    // with black although its low byte, 15, is a valid index.
    const unsigned n = static_cast<std::uint32_t>(color) & 0xFFu;
    // Windows answers unknown indices with black.
    if ((static_cast<std::uint32_t>(color) & 0x00FFFF00u) != 0 || n >= kSystemColors.size()) return clBlack;
    const TSystemColorSource& src = kSystemColors[n];
    return FromQColor(ApplicationPalette().color(src.Group, src.Role));
}

QColor ToQColor(TColor color)
{
    // This test must come first: ResolveColor returns clNone unchanged, and its low three bytes
    // would paint as opaque white.
    if (color == clNone) return QColor(0, 0, 0, 0);
    const TColor rgb = ResolveColor(color);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

// Alpha is dropped, so the transparent colour that ToQColor makes of clNone comes back as clBlack.
TColor FromQColor(const QColor& color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

std::optional<TColor> ColorFromName(QStringView name)
{
    for (const TNamedColor& entry : kColorNames)
        if (name.compare(QLatin1StringView(entry.Name), Qt::CaseInsensitive) == 0) return entry.Value;
    return std::nullopt;
}

QString ColorToString(TColor color)
{
    for (const TNamedColor& entry : kColorNames)
        if (entry.Value == color) return QString::fromLatin1(entry.Name);
    return QStringLiteral("$%1").arg(static_cast<std::uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<std::int32_t> ParseInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    // The sign comes before the hex prefix, so "-$10" is read as -16 and "$-10" is rejected.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return std::nullopt;
    // Hex spells the full 32-bit pattern ($FFFFFFFF is -1); decimal must fit the signed range.
    const unsigned long long limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    unsigned long long value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * base + digit;
        // Checking after each digit keeps the value small enough that the next step cannot
        // overflow 64 bits, however long the text is.
        if (value > limit) return std::nullopt;
    }
    // Negating the unsigned bits works for the lowest value too: "-2147483648" gives the pattern
    // $80000000, which converts to that number.
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

TColor ShadeColor(TColor color, std::uint8_t factor)
{
    const TColor rgb = ResolveColor(color);
    if (factor == 128) return rgb;
    // Below 128 a channel is scaled towards 0, above it moves towards 255: 192 becomes 180 at
    // factor 120, and 0 becomes 111 at factor 184.
    auto shade = [factor](int c) {
        return factor < 128 ? c * factor / 128 : c + (255 - c) * (factor - 128) / 128;
    };
    return RGBColor(shade(RedOf(rgb)), shade(GreenOf(rgb)), shade(BlueOf(rgb)));
}

TColor AverageColors(TColor a, TColor b)
{
    const TColor x = ResolveColor(a), y = ResolveColor(b);
    return RGBColor((RedOf(x) + RedOf(y)) / 2, (GreenOf(x) + GreenOf(y)) / 2, (BlueOf(x) + BlueOf(y)) / 2);
}

TColor BlendColors(TColor a, TColor b, std::uint8_t num, std::uint8_t den)
{
    const TColor x = ResolveColor(a), y = ResolveColor(b);
    // Each channel moves num/den of the way from a to b: from 200 to 100 with 1/4, MulDiv gives
    // -25 and the result is 175.
    auto blend = [num, den](int p, int q) { return (p + MulDiv(q - p, num, den)) & 0xFF; };
    const TColor rgb = RGBColor(blend(RedOf(x), RedOf(y)), blend(GreenOf(x), GreenOf(y)), blend(BlueOf(x), BlueOf(y)));
    return static_cast<TColor>((static_cast<std::uint32_t>(x) & 0xFF000000u) | static_cast<std::uint32_t>(rgb));
}

std::uint8_t MixChannel(int p, int c)
{
    return static_cast<std::uint8_t>((p + 2 * c + 1) / 3);
}

TColor MixColors(TColor a, TColor b)
{
    const TColor x = ResolveColor(a), y = ResolveColor(b == -1 ? clBtnFace : b);
    return RGBColor(MixChannel(RedOf(x), RedOf(y)), MixChannel(GreenOf(x), GreenOf(y)),
                    MixChannel(BlueOf(x), BlueOf(y)));
}

TColor HighlightShade()
{
    return ShadeColor(clHighlight, 184);
}

THLS ColorToHLS(TColor color)
{
    const TColor rgb = ResolveColor(color);
    const int r = RedOf(rgb), g = GreenOf(rgb), b = BlueOf(rgb);
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    const int sum = max + min, dif = max - min;
    THLS hls;
    const int t = sum * 240 + 255;
    hls.L = Clamp(t / 512 + (t % 512 >= 256 ? 1 : 0), 0, 240);
    // Greys have no hue, so a fixed 160 is stored. Returning here also keeps black and white from
    // dividing by a d of zero below.
    if (dif == 0) {
        hls.H = 160;
        hls.S = 0;
        return hls;
    }
    const int d = hls.L <= 120 ? sum : 510 - sum;
    const int u = dif * 240 + d / 2;
    hls.S = Clamp(u / d + (u % d > d / 2 ? 1 : 0), 0, 240);
    int h;
    // The largest channel picks the centre: red 0, green 80, blue 160, with up to 40 either side.
    // Magenta (255, 0, 255) takes the red branch, gets -40 and wraps to 200.
    if (r == max)
        h = MulDiv(g - b, 40, dif);
    else if (g == max)
        h = 80 + MulDiv(b - r, 40, dif);
    else
        h = 160 + MulDiv(r - g, 40, dif);
    if (h < 0) h += 240;
    if (h > 240) h -= 240;
    hls.H = h;
    return hls;
}

TColor HLSToColor(int h, int l, int s)
{
    if (s == 0) {
        const int v = Clamp(MulDiv(l, 256, 240), 0, 255);
        return RGBColor(v, v, v);
    }
    const int m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
    const int m1 = 2 * l - m2;
    // One curve serves the three channels, read 80 steps apart: it climbs from m1 to m2 over 40
    // hue steps, stays there for 80, falls back over 40 and rests at m1. Levels are held in
    // 256ths, so the slope factor 1536/240 is 256/40.
    auto channel = [m1, m2](int hue) {
        if (hue < 0) hue += 240;
        if (hue > 240) hue -= 240;
        int v;
        if (hue < 40)
            v = m1 * 256 + MulDiv((m2 - m1) * hue + 20, 1536, 240);
        else if (hue < 120)
            v = m2 * 256;
        else if (hue < 160)
            v = m1 * 256 + MulDiv((m2 - m1) * (160 - hue) + 20, 1536, 240);
        else
            v = m1 * 256;
        // The full level 240 gives (61440 + 120) / 240 = 256, so the clamp is needed to stay
        // within a byte.
        return Clamp((v + 120) / 240, 0, 255);
    };
    return RGBColor(channel(h + 80), channel(h), channel(h - 80));
}

TColor AdjustLuminance(TColor color, int percent)
{
    THLS hls = ColorToHLS(color);
    // The change is a share of the distance left to white or black: L 120 becomes 210 at 75
    // percent and 60 at -50. Nothing clamps L, so percent has to stay within -100 to 100.
    if (percent > 0)
        hls.L += MulDiv(240 - hls.L, percent, 100);
    else
        hls.L -= MulDiv(hls.L, -percent, 100);
    return HLSToColor(hls.H, hls.L, hls.S);
}

} // namespace norva
