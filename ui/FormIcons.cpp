/*
 * Draws two small pictures in code with QPainter instead of loading image files. Each drawing
 * function starts from a blank transparent image and paints from back to front, so later shapes
 * cover earlier ones and the order of the calls matters. The public functions keep the finished
 * images in static variables and hand out references to them.
 */
#include "ui/FormIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace norva {

namespace {

QImage NewIcon()
{
    // A new QImage has uninitialised pixels, so it must be filled before anything is painted on
    // it.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage DrawWaitIcon()
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Calendar page with its red header and rings.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(250, 250, 250));
    // Half-pixel coordinates centre the 1-wide pen on whole pixels: the left line at 1.5 covers
    // exactly 1 to 2 and stays sharp under antialiasing.
    p.drawRect(QRectF(1.5, 3.5, 22, 24));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(1.5, 3.5, 22, 6));
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(7, 1.5), QPointF(7, 6));
    p.drawLine(QPointF(18, 1.5), QPointF(18, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 160));
    // Day cells start at x 4, 9, 14 and 19 and y 12.5, 17 and 21.5; the stopwatch painted later
    // hides those at the lower right.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            p.drawRect(QRectF(4 + column * 5, 12.5 + row * 4.5, 3, 2.5));

    // Stopwatch over the lower right corner.
    const QPointF centre(22, 21.5);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(QPointF(22, 11), QPointF(22, 13));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(20, 9.5, 4, 1.5));
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(centre, 8.5, 8.5);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int tick = 0; tick < 12; ++tick) {
        // Ticks are 30 degrees apart, clockwise from the top. As y grows downwards, the cosine is
        // negated: tick 0 points up, tick 3 to the right.
        const qreal angle = tick * M_PI / 6;
        p.drawLine(centre + QPointF(qSin(angle) * 6.5, -qCos(angle) * 6.5),
                   centre + QPointF(qSin(angle) * 7.5, -qCos(angle) * 7.5));
    }
    p.setPen(QPen(QColor(200, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(4, -4));
    p.setPen(QPen(QColor(40, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -5.5));
    return image;
}

QImage DrawStopIcon()
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QPolygonF octagon;
    for (int corner = 0; corner < 8; ++corner) {
        // Starting at 22.5 degrees gives the octagon flat sides at top, bottom, left and right
        // instead of corners there.
        const qreal angle = M_PI / 8 + corner * M_PI / 4;
        octagon << QPointF(16 + 15 * qCos(angle), 16 + 15 * qSin(angle));
    }
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(210, 25, 25));
    p.drawPolygon(octagon);
    QPolygonF rim;
    for (int corner = 0; corner < 8; ++corner) {
        const qreal angle = M_PI / 8 + corner * M_PI / 4;
        rim << QPointF(16 + 13 * qCos(angle), 16 + 13 * qSin(angle));
    }
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(rim);

    // Raised open hand: palm, four fingers and the thumb.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(10.5, 15, 11, 10), 3, 3);
    // Left and top of each finger. They are 2.4 wide at steps of 2.7, leaving gaps of 0.3, and 10
    // long, so each one ends below the palm's top at 15 and merges with it.
    const qreal fingers[][2] = {{11, 9.5}, {13.7, 7.5}, {16.4, 7.5}, {19.1, 9}};
    for (const auto& finger : fingers)
        p.drawRoundedRect(QRectF(finger[0], finger[1], 2.4, 10), 1.2, 1.2);
    QPainterPath thumb;
    thumb.moveTo(21, 21);
    thumb.lineTo(24.5, 15.5);
    thumb.quadTo(25.5, 14.5, 26, 16);
    thumb.lineTo(22.5, 24);
    thumb.closeSubpath();
    p.drawPath(thumb);
    return image;
}

} // namespace

const QImage& WaitIcon()
{
    // Drawn once, at the first call; the reference stays valid until the program ends.
    static const QImage icon = DrawWaitIcon();
    return icon;
}

const QImage& StopIcon()
{
    static const QImage icon = DrawStopIcon();
    return icon;
}

} // namespace norva
