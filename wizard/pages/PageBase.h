#pragma once

#include "ui/Colors.h"

#include <QWidget>

class QLabel;

namespace norva {

class TDrawLabel;
class TTitleLabel;

// Fonts the wizard's pages share, in pixels as the window was designed.
QFont WizardFont(int pixels = 11, bool bold = false);
QFont TitleFont(int pixels);

// The band along the top of every page but the first: emblem, title,
// subtitle, a 32 x 32 picture at the right and an engraved line below.
class THeaderBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 49;

    THeaderBand(const QString& title, const QString& subtitle, QWidget* parent);

    TTitleLabel* Title() const { return title_; }
    TDrawLabel* Subtitle() const { return subtitle_; }
    QLabel* Picture() const { return picture_; }

private:
    TTitleLabel* title_;
    TDrawLabel* subtitle_;
    QLabel* picture_;
};

// A page of the wizard: the header band (unless it is the Welcome page) and
// the area below it where the page puts its controls.
class TPageBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 493;
    static constexpr int kHeight = 312;

    // A page without a title has no header band.
    TPageBase(const QString& title, const QString& subtitle, QWidget* parent);

    THeaderBand* Header() const { return header_; }
    // What a screen reader says of the page when it is shown: the header's
    // title and subtitle, or (on the Welcome page) its greeting.
    QString Heading() const { return heading_; }
    // The first row below the header band.
    int Top() const;

protected:
    void SetHeading(const QString& heading) { heading_ = heading; }

private:
    THeaderBand* header_ = nullptr;
    QString heading_;
};

// A label of plain text (never rich text) in the wizard's font at a place on a page.
QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& bounds);

} // namespace norva
