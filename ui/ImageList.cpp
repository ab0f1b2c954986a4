/*
 * Holds images scaled to one common size and signals when the list changes, so that whoever draws
 * from it can repaint.
 */
#include "ui/ImageList.h"


namespace norva {

TImageList::TImageList(int width, int height, QObject* parent) : QObject(parent), width_(width), height_(height) {}

void TImageList::Add(const QImage& image)
{
    images_.append(image.size() == QSize(width_, height_)
                       ? image
                       : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    emit changed();
}

void TImageList::Clear()
{
    // Clearing an empty list changes nothing, so no signal goes out.
    if (images_.isEmpty()) return;
    images_.clear();
    emit changed();
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const
{
    if (index < 0 || index >= Count()) return;
    canvas.DrawImage(x, y, images_[index]);
}

} // namespace norva
