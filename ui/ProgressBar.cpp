/*
 * Draws progress as a row of coloured blocks with an optional percentage at the right. BuildBlocks
 * turns the width, the two colours and the detail factor into blocks_, and paintEvent combines
 * that list with the position. A hidden bar keeps the list empty, so settings made before it is
 * shown take effect in showEvent. Changes that do not touch the blocks, such as the background
 * colour, just ask for a repaint.
 */
#include "ui/ProgressBar.h"

#include <QAccessible>

#include "ui/Canvas.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace norva {

namespace {

const QString kFullPercent = QStringLiteral("100%");

// Real values round to the nearest integer, halves to even.
int RoundEven(double value)
{
    // nearbyint follows the current rounding mode, by default to nearest even: 7.5 gives 8, 6.5
    // gives 6.
    return static_cast<int>(std::nearbyint(value));
}

void DrawBlock(TCanvas& canvas, const TNorvaProgressBar::TBlock& block, int top, int bottom, bool decoration)
{
    // A block from 0 to 20 is painted 19 columns wide, which leaves the gap to its neighbour.
    const int w = block.Right - block.Left - 1;
    int y0 = top;
    int y1 = bottom;
    if (decoration) {
        canvas.FillRect(TRect::Bounds(block.Left, top, w, 2), ShadeColor(block.Color, 136));
        y0 += 3;
        y1 -= 3;
    }
    // Decorated at a height of 20, the edges take rows 0-1 and 18-19, rows 2 and 17 show the
    // background, and the body runs from 3 up to 17, split at 10.
    const int middle = (y0 + y1) / 2;
    canvas.FillRect(TRect::Bounds(block.Left, y0, w, middle - y0), block.Color);
    canvas.FillRect(TRect::Bounds(block.Left, middle, w, y1 - middle), ShadeColor(block.Color, 124));
    if (decoration)
        canvas.FillRect(TRect::Bounds(block.Left, bottom - 2, w, 2), ShadeColor(block.Color, 120));
}

} // namespace

TNorvaProgressBar::TNorvaProgressBar(QWidget* parent)
    : QWidget(parent)
{
    // Whatever painting leaves out (the decoration's gaps, the margin beside
    // the percentage) shows the bar's own colour.
    setAutoFillBackground(true);
    // Loads the default colour into the palette; an early return for an equal colour in SetColor
    // would leave the palette unset here.
    SetColor(color_);
}

void TNorvaProgressBar::SetPosition(int position)
{
    if (position == position_)
        return;
    position_ = position < 0 || position > 100 ? 0 : position;
    Rebuild();
    // A screen reader hears the run move on.
    QAccessibleValueChangeEvent moved(this, position_);
    QAccessible::updateAccessibility(&moved);
}

void TNorvaProgressBar::SetColorBegin(TColor color)
{
    if (color != colorBegin_) {
        colorBegin_ = color;
        Rebuild();
    }
}

void TNorvaProgressBar::SetColorEnd(TColor color)
{
    if (color != colorEnd_) {
        colorEnd_ = color;
        Rebuild();
    }
}

void TNorvaProgressBar::SetDetailFactor(int factor)
{
    if (factor != detailFactor_) {
        detailFactor_ = factor;
        Rebuild();
    }
}

void TNorvaProgressBar::SetDecoration(bool on)
{
    if (on != decoration_) {
        decoration_ = on;
        // Decoration is applied while painting and is not part of blocks_, so a repaint is enough.
        update();
    }
}

void TNorvaProgressBar::SetShowPersent(bool on)
{
    if (on != showPersent_) {
        showPersent_ = on;
        Rebuild();
    }
}

void TNorvaProgressBar::SetColor(TColor color)
{
    color_ = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    setPalette(palette);
    update();
}

void TNorvaProgressBar::Rebuild()
{
    BuildBlocks();
    update();
}

int TNorvaProgressBar::PercentTextWidth() const
{
    // Measures the longest text, so the blocks stay put while the number grows from 5% to 100%.
    return fontMetrics().horizontalAdvance(kFullPercent);
}

void TNorvaProgressBar::BuildBlocks()
{
    blocks_.clear();
    // Only a bar on screen has its real size: built at the provisional size
    // of a bar not yet placed, the blocks would lower DetailFactor for good.
    if (!isVisible())
        return;
    int width = this->width();
    if (showPersent_)
        width -= PercentTextWidth() + 6;
    // Allows six columns per block: 50 columns lower a factor of 10 to 8 (8.33 rounded), which
    // builds seven blocks. A text wider than the bar makes width negative, and the n < 1 test
    // below then ends the build.
    if (width / 6.0 < detailFactor_)
        detailFactor_ = RoundEven(width / 6.0);
    const int n = detailFactor_ - 1;
    // With fewer than two blocks asked for there is no colour step to work
    // out; such a bar shows only its background.
    if (n < 1)
        return;

    const TColor begin = ResolveColor(colorBegin_);
    const TColor end = ResolveColor(colorEnd_);
    int (*const channels[3])(TColor) = {RedOf, GreenOf, BlueOf};
    // Black to white with n = 9: start is -28 (0 - 28.33) and span 283, so the first block gets
    // -28 + 31 = 3 and the ninth -28 + 283 = 255. The last block hits the end colour exactly,
    // while the first lies slightly past the begin colour.
    int start[3];
    int span[3];
    for (int c = 0; c < 3; ++c) {
        const int b = channels[c](begin);
        const int e = channels[c](end);
        // One step before the begin colour.
        start[c] = RoundEven(b - (e - b) / static_cast<double>(n));
        span[c] = e - start[c];
    }
    blocks_.reserve(n);
    for (int k = 1; k <= n; ++k) {
        int rgb[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = (start[c] + MulDiv(span[c], k, n)) & 0xFF;
        // Both edges are computed from k, so one block's Right is the next one's Left whatever the
        // rounding, and the last Right equals width.
        blocks_.push_back({RGBColor(rgb[0], rgb[1], rgb[2]), MulDiv(k - 1, width, n), MulDiv(k, width, n)});
    }
}

void TNorvaProgressBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Rebuild();
}

void TNorvaProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt marks the widget visible before it sends this event, so the isVisible() test in
    // BuildBlocks passes.
    BuildBlocks();
}

void TNorvaProgressBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && showPersent_)
        Rebuild();
}

void TNorvaProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCanvas canvas(painter, color_);
    TRect r = TRect::FromQRect(rect());
    const int textWidth = showPersent_ ? PercentTextWidth() : 0;

    if (!blocks_.empty() && position_ != 0) {
        r.Left += MulDiv(width() - textWidth - 3, position_, 100);
        if (showPersent_)
            r.Right -= 3;
    }
    // Must come before the blocks: the block that reaches the position can extend past r.Left.
    canvas.FillRect(r, color_);

    if (position_ != 0) {
        const int count = static_cast<int>(blocks_.size());
        for (int k = 1; k <= count; ++k) {
            // With nine blocks at position 50 the fifth is the first to reach it (56 against 44
            // for the fourth). Five blocks are drawn without the percentage, four with it.
            const bool reached = MulDiv(100, k, count) >= position_;
            if (showPersent_ && reached)
                break;
            DrawBlock(canvas, blocks_[k - 1], 0, height(), decoration_);
            if (reached)
                break;
        }
    }

    if (showPersent_) {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // Starts at the column where the width used by BuildBlocks ends.
        const QRect text(width() - textWidth - 6, 0, textWidth + 3, height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("%1%").arg(position_));
    }
}

} // namespace norva
