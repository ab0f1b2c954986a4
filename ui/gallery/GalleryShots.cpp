#include "GalleryShots.h"

#include "ui/Colors.h"

#include <QApplication>
#include <QImage>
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

bool TShots::SaveImage(const QImage& image, const QString& name)
{
    const QString file = directory_.filePath(name + QStringLiteral(".png"));
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "ui-gallery: cannot write %s\n", qPrintable(file));
        ++failed_;
        return false;
    }
    ++written_;
    return true;
}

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
