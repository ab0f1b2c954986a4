#pragma once

#include "ui/Canvas.h"

#include <QImage>
#include <QList>
#include <QObject>

namespace norva {

// Pictures of one size, drawn by index; users learn of changes through
// changed() and of its end through QObject::destroyed.
class TImageList : public QObject {
    Q_OBJECT

public:
    TImageList(int width, int height, QObject* parent = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // The picture is scaled to the list's size when it differs.
    void Add(const QImage& image);
    void Clear();
    // Draws item index with its top-left at (x, y); an index out of range draws nothing.
    void Draw(TCanvas& canvas, int x, int y, int index) const;

signals:
    void changed();

private:
    int width_;
    int height_;
    QList<QImage> images_;
};

} // namespace norva
