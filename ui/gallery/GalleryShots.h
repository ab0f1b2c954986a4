#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace norva::gallery {

// Where the pictures go, and how many were written.
class TShots {
public:
    explicit TShots(const QString& directory);

    // Shows the widget off screen, lets it settle and saves its picture as
    // <name>.png; false (and a message) when the file could not be written.
    bool Save(QWidget& widget, const QString& name);
    // A window and a popup of it (an open list) in one picture, each where
    // it lies on the screen.
    bool SaveWithPopup(QWidget& window, QWidget& popup, const QString& name);
    bool SaveImage(const QImage& image, const QString& name);

    int Written() const { return written_; }
    int Failed() const { return failed_; }

private:
    QDir directory_;
    int written_ = 0;
    int failed_ = 0;
};

// A plain window in the button-face colour to put controls on.
QWidget* NewBoard(int width, int height);

// The system's own texts the pictures show.
QString ProgramName();

} // namespace norva::gallery
