/*
 * Paints fades, relief lines, brightness maps and blends by scaling or mixing colours on a canvas.
 * The first two compute a factor per band or pixel and pass it to ShadeColor, while
 * DrawBrightnessMap and BlendRect work on an image of the rectangle and draw it back in one go.
 * The emblem is a brightness map computed at compile time and drawn by the same map routine.
 */
#include "ui/Shading.h"

#include <algorithm>
#include <array>

namespace norva {

namespace {

using TEmblemMap = std::array<std::uint8_t, kEmblemWidth * kEmblemHeight>;

// Squares of 5 x 5 pixels on a 6-pixel pitch climb from the bottom left to
// the top right; a face is lit from the top left (factors 160 down to 130)
// and has a darker right column and bottom row.
constexpr TEmblemMap MakeEmblem()
{
    // The pixels between the squares keep 128, the factor that leaves a colour unchanged, so the
    // base shows through there.
    TEmblemMap map{};
    for (auto& factor : map) factor = 128;
    constexpr int size = 5, pitch = 6, columns = 5, rows = 4, top = 1;
    // Column 0 gets one square, column 1 two, column 2 three, and columns 3 and 4 all four rows.
    for (int col = 0; col < columns; ++col) {
        // Column col holds the squares of the rows from its step down to the bottom.
        const int firstRow = std::max(0, rows - 1 - col);
        for (int row = firstRow; row < rows; ++row) {
            const int left = col * pitch, upper = top + row * pitch;
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx) {
                    // The right column falls from 121 to 118 and the bottom row rises from 118 to
                    // 120; their shared corner belongs to the right column. The face goes from 160
                    // at the top left to 160 - 6 * 5 = 130.
                    std::uint8_t factor;
                    if (dx == size - 1)
                        factor = static_cast<std::uint8_t>(121 - dy * 3 / (size - 1));
                    else if (dy == size - 1)
                        factor = static_cast<std::uint8_t>(118 + dx * 3 / (size - 1));
                    else
                        factor = static_cast<std::uint8_t>(160 - (dx + dy) * 5);
                    // The last square ends at column 28 and row 23, inside the 30 x 26 map. Larger
                    // squares or more of them need new map dimensions; an index past the array
                    // would stop the compile-time evaluation.
                    map[(upper + dy) * kEmblemWidth + left + dx] = factor;
                }
        }
    }
    return map;
}

constexpr TEmblemMap kEmblem = MakeEmblem();

int Scaled(int channel, int factor)
{
    // 32767 is the greatest product that still divides to 255. A channel of 200 at factor 160
    // gives 250, while 220 would give 275 and is held at 255.
    return channel * factor > 32767 ? 255 : channel * factor / 128;
}

} // namespace

void GradientFill(TCanvas& canvas, const TRect& r, int steps, bool upward, bool lighten, TColor color)
{
    if (steps <= 0 || r.Height() < 0) return;
    steps = std::min(steps, 128);
    const TColor base = ResolveColor(color);
    // With 20 steps a lightening fade starts at 148 and loses one per band, a darkening one starts
    // at 108 and gains one.
    const int baseFactor = lighten ? 128 + steps : 128 - steps;
    const int height = r.Height();
    // At a height of 100 and 20 steps a band is 5 rows, painted one row taller; the next band
    // covers the extra row, so rounding leaves no gaps. Below one row per step the band stays at
    // 1, and the loop ends as soon as the far edge is reached.
    const int band = std::max(1, height / steps);
    for (int k = 0;; ++k) {
        int y, b;
        if (upward) {
            b = r.Bottom - MulDiv(height, k, steps);
            y = std::max(b - band - 1, r.Top);
        } else {
            y = r.Top + MulDiv(height, k, steps);
            b = std::min(y + band + 1, r.Bottom);
        }
        const int factor = lighten ? baseFactor - k : baseFactor + k;
        canvas.FillRect({r.Left, y, r.Right, b}, ShadeColor(base, static_cast<std::uint8_t>(factor)));
        if (upward ? y <= r.Top : b >= r.Bottom) break;
    }
}

void DrawShadedLine(TCanvas& canvas, TColor color, bool lighten, const TRect& r, bool vertical)
{
    const int length = vertical ? r.Height() : r.Width();
    // A quarter of the length fades at either end and half stays at full strength: a length of 200
    // gives 50, 100 and 50.
    const int fade = MulDiv(length, 128, 512);
    for (int k = 0; k <= fade; ++k) {
        const int factor = lighten ? 129 + MulDiv(48, k, fade) : 128 - MulDiv(32, k, fade);
        const TColor shade = ShadeColor(color, static_cast<std::uint8_t>(factor));
        if (vertical) {
            canvas.SetPixel(r.Left, r.Top + k, shade);
            canvas.SetPixel(r.Left, r.Bottom - k - 1, shade);
        } else {
            canvas.SetPixel(r.Left + k, r.Top, shade);
            canvas.SetPixel(r.Right - k - 1, r.Top, shade);
        }
    }
    const int middle = MulDiv(length, 128, 256);
    const TColor shade = ShadeColor(color, lighten ? 176 : 96);
    if (vertical)
        canvas.FillRect(TRect::Bounds(r.Left, r.Top + fade, 1, middle), shade);
    else
        canvas.FillRect(TRect::Bounds(r.Left + fade, r.Top, middle, 1), shade);
}

void DrawBrightnessMap(TCanvas& canvas, const TRect& r, TColor color, std::span<const std::uint8_t> map)
{
    if (r.IsEmpty()) return;
    QImage image;
    if (color == clNone) {
        image = canvas.ReadPixels(r);
    } else {
        // RGB32 stores a pixel as one QRgb, which the cast of the scan line below relies on.
        image = QImage(r.Width(), r.Height(), QImage::Format_RGB32);
        if (!image.isNull()) image.fill(ToQColor(color));
    }
    if (image.isNull()) return;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * image.width() + x;
            // Ends just this row, but the index grows from row to row, so the rows after it stop
            // at their first pixel.
            if (i >= map.size()) break;
            const int f = map[i];
            const QRgb p = line[x];
            line[x] = qRgb(Scaled(qRed(p), f), Scaled(qGreen(p), f), Scaled(qBlue(p), f));
        }
    }
    canvas.DrawImage(r.Left, r.Top, image);
}

void BlendRect(TCanvas& canvas, const TRect& r, TColor color)
{
    if (r.IsEmpty()) return;
    // The result depends on what is already on the canvas: a second call blends again and leaves a
    // ninth of the original colour.
    QImage image = canvas.ReadPixels(r);
    if (image.isNull()) return;
    const TColor c = ResolveColor(color == -1 ? clBtnFace : color);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(MixChannel(qRed(p), RedOf(c)), MixChannel(qGreen(p), GreenOf(c)),
                           MixChannel(qBlue(p), BlueOf(c)));
        }
    }
    canvas.DrawImage(r.Left, r.Top, image);
}

std::span<const std::uint8_t> EmblemMap()
{
    // The span points into a constant with static storage, so it stays valid for the whole run.
    return kEmblem;
}

void DrawEmblem(TCanvas& canvas, int x, int y, TColor color)
{
    DrawBrightnessMap(canvas, TRect::Bounds(x, y, kEmblemWidth, kEmblemHeight), color, EmblemMap());
}

} // namespace norva
