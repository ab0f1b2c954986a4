/*
 * Turns widgets into PNG files in one directory and keeps count of the successes and failures.
 * Save and SaveWithPopup let pending events run, grab the pixels and pass the image to SaveImage,
 * where the file is written and both counts are kept.
 */
#include "GalleryShots.h"

#include "ui/Colors.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace norva::gallery {

TShots::TShots(const QString& directory)
    : directory_(directory)
{
}

bool TShots::Save(QWidget& widget, const QString& name)
{
    if (!widget.isVisible())
        widget.show();
    QApplication::processEvents();
    return SaveImage(widget.grab().toImage(), name);
}

bool TShots::SaveWithPopup(QWidget& window, QWidget& popup, const QString& name)
{
    QApplication::processEvents();
    const QRect windowArea(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QRect popupArea(popup.mapToGlobal(QPoint(0, 0)), popup.size());
    // The picture covers both areas, and subtracting its corner turns screen positions into image
    // positions. With the window at (100, 100) and the popup at (112, 134), the popup is drawn at
    // (12, 34). Parts covered by neither stay white.
    const QRect all = windowArea.united(popupArea);
    QImage image(all.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(windowArea.topLeft() - all.topLeft(), window.grab().toImage());
    painter.drawImage(popupArea.topLeft() - all.topLeft(), popup.grab().toImage());
    painter.end();
    return SaveImage(image, name);
}

bool TShots::SaveImage(const QImage& image, const QString& name)
{
    const QString file = directory_.filePath(name + QStringLiteral(".png"));
    // An empty grab counts as a failure too, and no file is written for it.
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "ui-gallery: cannot write %s\n", qPrintable(file));
        ++failed_;
        return false;
    }
    ++written_;
    return true;
}

// The board has no parent, so the caller owns it and must delete it.
QWidget* NewBoard(int width, int height)
{
    auto* board = new QWidget();
    board->resize(width, height);
    board->setAutoFillBackground(true);
    QPalette palette = board->palette();
    palette.setColor(QPalette::Window, ToQColor(clBtnFace));
    board->setPalette(palette);
    board->setFont(QFont(QStringLiteral("Tahoma"), 8));
    return board;
}

QString ProgramName()
{
    return QStringLiteral("Норва: Бухгалтерия");
}

} // namespace norva::gallery
