#include "wizard/Separators.h"

#include "ui/Canvas.h"
#include "ui/Shading.h"

#include <QPainter>

namespace norva {

namespace {

// The colour the box sits on: its parent's background.
TColor ColourBeneath(const QWidget& box)
{
    const QWidget* owner = box.parentWidget() ? box.parentWidget() : &box;
    return FromQColor(owner->palette().color(owner->backgroundRole()));
}

} // namespace

TScarPaintBox::TScarPaintBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TScarPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TColor colour = ColourBeneath(*this);
    TCanvas canvas(painter, colour);
    // The line runs on past both edges, so that its faded ends are cut off
    // and what shows is even.
    DrawShadedLine(canvas, colour, false, {-25, 0, width() + 25, 1}, false);
    DrawShadedLine(canvas, colour, true, {-25, 1, width() + 25, 2}, false);
}

TEmblemPaintBox::TEmblemPaintBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TEmblemPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TColor colour = ColourBeneath(*this);
    TCanvas canvas(painter, colour);
    DrawEmblem(canvas, 0, 0, colour);
}

} // namespace norva
