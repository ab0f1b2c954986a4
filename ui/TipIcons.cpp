/*
 * Paints the light bulb pictures in code, so no image files are needed. DrawBulb holds the shape
 * once and takes the colours and the rays as arguments; TipBulb calls it with two colour sets and
 * keeps both results.
 */
#include "ui/TipIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace norva {

namespace {

struct TBulbColors {
    QColor GlassLight, GlassDark, Outline, Rays;
};

QImage DrawBulb(const TBulbColors& colors, bool rays)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before the antialiased edges blend
    // into it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    if (rays) {
        p.setPen(QPen(colors.Rays, 1.5, Qt::SolidLine, Qt::RoundCap));
        const QLineF lines[] = {{16, 1, 16, 3.5}, {5, 5, 6.8, 6.8}, {27, 5, 25.2, 6.8}, {1.5, 14, 4, 14}, {30.5, 14, 28, 14}};
        // The count must match the entries of lines.
        p.drawLines(lines, 5);
    }
    // Glass: a circle that narrows into the neck above the screw base.
    QPainterPath glass;
    // Runs from the left of the neck up to the circle, clockwise over its top (a negative sweep in
    // Qt) and down to the right of the neck, mirrored about x = 16.
    glass.moveTo(12, 22);
    glass.cubicTo(12, 18.5, 7, 17, 7, 12.5);
    glass.arcTo(QRectF(7, 4, 18, 18), 180, -180);
    glass.cubicTo(25, 17, 20, 18.5, 20, 22);
    glass.closeSubpath();
    // The centre lies up and left of the circle's centre (16, 13), which puts the highlight there.
    QRadialGradient shine(QPointF(13.5, 10), 11);
    shine.setColorAt(0, colors.GlassLight);
    shine.setColorAt(1, colors.GlassDark);
    p.setBrush(shine);
    p.setPen(QPen(colors.Outline, 1));
    p.drawPath(glass);

    // Screw base and contact.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(QRectF(12, 22.5, 8, 5), 1, 1);
    p.setBrush(QColor(0x60, 0x60, 0x60));
    p.drawRect(QRectF(12, 24, 8, 1));
    p.drawRect(QRectF(12, 26, 8, 1));
    p.drawEllipse(QRectF(14, 27, 4, 3));
    return image;
}

} // namespace

const QImage& TipBulb(bool enabled)
{
    // Function statics: the first call draws both pictures, and the returned references stay
    // valid.
    static const QImage lit = DrawBulb({QColor(0xFF, 0xFF, 0xD0), QColor(0xF5, 0xC8, 0x10), QColor(0xA0, 0x78, 0x00),
                                        QColor(0xF0, 0xB0, 0x00)},
                                       true);
    static const QImage unlit = DrawBulb({QColor(0xF4, 0xF4, 0xF4), QColor(0xB4, 0xB4, 0xB4), QColor(0x78, 0x78, 0x78),
                                          QColor()},
                                         false);
    return enabled ? lit : unlit;
}

} // namespace norva
