/*
 * Paints the wizard's pictures in code, so that no image files have to be loaded. Each draw
 * function builds one canvas from back to front, and the welcome picture and the icon share
 * PaintStaircase for the mark. The public getters keep their result in a function-local static:
 * the first call paints, later calls return a reference to the same object. The icon is made of
 * pixmaps, which Qt allows only once a QGuiApplication exists, so ApplicationIcon must not be
 * called before that.
 */
#include "wizard/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace norva {

namespace {

// The family mark: squares that climb from the bottom left to the top right,
// five columns on a pitch of six units, each face lit from the top left.
void PaintStaircase(QPainter& painter, const QPointF& origin, qreal unit, const QColor& face)
{
    // A face of five units on a pitch of six leaves a gap of one unit between squares.
    const qreal size = unit * 5;
    for (int col = 0; col < 5; ++col) {
        // Row 0 is the top. Column 0 starts at row 3 and gets one square, column 3 starts at row 0
        // and gets four; for column 4 the max stops the start from going to -1, so it has four as
        // well.
        for (int row = std::max(0, 3 - col); row < 4; ++row) {
            const QRectF square(origin.x() + col * unit * 6, origin.y() + row * unit * 6, size, size);
            QLinearGradient light(square.topLeft(), square.bottomRight());
            light.setColorAt(0, face.lighter(130));
            light.setColorAt(1, face.darker(115));
            painter.fillRect(square, light);
        }
    }
}

QImage DrawWelcomePicture()
{
    QImage image(164, 312, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(22, 52, 104));
    sky.setColorAt(0.6, QColor(32, 96, 140));
    sky.setColorAt(1, QColor(46, 138, 150));
    // A new QImage holds undefined pixels, so this fill must cover the whole canvas before
    // anything translucent is blended onto it.
    painter.fillRect(image.rect(), sky);
    // Soft rings of light behind the mark.
    painter.setPen(Qt::NoPen);
    // The radii run 120, 94, 68, 42 and the alpha 14, 20, 26, 32; the disks overlap, so the light
    // adds up towards the centre.
    for (int ring = 0; ring < 4; ++ring) {
        painter.setBrush(QColor(255, 255, 255, 14 + ring * 6));
        const qreal radius = 120 - ring * 26;
        painter.drawEllipse(QPointF(150, 86), radius, radius);
    }
    // Light streaks climbing to the right.
    for (int streak = 0; streak < 5; ++streak) {
        QPainterPath path;
        const qreal y = 230 + streak * 16;
        path.moveTo(-10, y);
        // The curve starts at x = -10 and ends at 180 on a canvas 164 wide, which keeps both line
        // ends out of sight.
        path.cubicTo(50, y - 40, 110, y - 90, 180, y - 150);
        painter.setPen(QPen(QColor(255, 255, 255, 26), 2 + streak));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    PaintStaircase(painter, QPointF(26, 150), 4, QColor(236, 242, 250));
    return image;
}

QImage DrawHeaderPicture()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined pixels of the new image; whatever is not painted below stays
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disk the package lands on.
    painter.setPen(QPen(QColor(70, 70, 80), 1));
    QLinearGradient metal(0, 20, 0, 31);
    metal.setColorAt(0, QColor(220, 224, 232));
    metal.setColorAt(1, QColor(150, 156, 170));
    painter.setBrush(metal);
    painter.drawRoundedRect(QRectF(2.5, 21.5, 27, 9), 2, 2);
    painter.setBrush(QColor(60, 200, 90));
    painter.drawEllipse(QPointF(25, 26), 1.5, 1.5);
    // The package.
    QLinearGradient card(6, 2, 22, 18);
    card.setColorAt(0, QColor(250, 214, 120));
    card.setColorAt(1, QColor(214, 150, 50));
    painter.setBrush(card);
    painter.setPen(QPen(QColor(120, 80, 20), 1));
    painter.drawRect(QRectF(6.5, 2.5, 15, 13));
    painter.fillRect(QRectF(12.5, 3, 3, 12), QColor(255, 240, 200));
    // The arrow from the package to the disk.
    QPainterPath arrow;
    arrow.moveTo(24, 6);
    arrow.lineTo(30, 6);
    arrow.lineTo(30, 13);
    arrow.lineTo(32, 13);
    arrow.lineTo(27, 19);
    arrow.lineTo(22, 13);
    arrow.lineTo(24, 13);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(20, 90, 40), 1));
    painter.setBrush(QColor(70, 170, 80));
    // One unit to the left brings the arrow head's right corner from 32 to 31, inside the canvas.
    painter.drawPath(arrow.translated(-1, 0));
    return image;
}

QPixmap DrawApplicationIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 32-unit grid: s is 0.5 for a 16-pixel icon and 2 for a 64-pixel
    // one.
    const qreal s = size / 32.0;
    QLinearGradient tile(0, 0, 0, size);
    tile.setColorAt(0, QColor(36, 84, 150));
    tile.setColorAt(1, QColor(24, 56, 108));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(0.5 * s, 0.5 * s, 31 * s, 31 * s), 5 * s, 5 * s);
    PaintStaircase(painter, QPointF(3 * s, 5 * s), 0.9 * s, QColor(236, 242, 250));
    return pixmap;
}

} // namespace

const QImage& WelcomePicture()
{
    static const QImage picture = DrawWelcomePicture();
    return picture;
}

const QImage& HeaderPicture()
{
    static const QImage picture = DrawHeaderPicture();
    return picture;
}

const QIcon& ApplicationIcon()
{
    // The lambda runs once; several drawn sizes spare QIcon from scaling one pixmap for every use.
    static const QIcon icon = [] {
        QIcon drawn;
        for (int size : {16, 32, 48, 64})
            drawn.addPixmap(DrawApplicationIcon(size));
        return drawn;
    }();
    return icon;
}

} // namespace norva
