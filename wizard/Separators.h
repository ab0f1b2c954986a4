#pragma once

#include <QWidget>

namespace norva {

// A two-pixel engraved line across its width: a darker row over a lighter
// one, both in shades of the colour beneath and fading out at their ends.
class TScarPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TScarPaintBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The product emblem in the colour beneath, at the box's top left corner.
class TEmblemPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TEmblemPaintBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace norva
