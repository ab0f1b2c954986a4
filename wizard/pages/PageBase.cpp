/*
 * Gives the wizard's pages their common frame: size, fonts, an optional header band and the
 * heading that a screen reader speaks. A page passes its title and subtitle to TPageBase, which
 * makes the band only for a title that is not empty. The page then places its own controls
 * downwards from Top().
 */
#include "wizard/pages/PageBase.h"

#include "ui/DrawLabels.h"
#include "wizard/Artwork.h"
#include "wizard/Separators.h"

#include <QLabel>

namespace norva {

// The size is in pixels, not points, so text keeps its proportion to the fixed pixel layout of the
// pages.
QFont WizardFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont TitleFont(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

THeaderBand::THeaderBand(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), title_(new TTitleLabel(this)), subtitle_(new TDrawLabel(this)), picture_(new QLabel(this))
{
    // kHeight is the band's own 49 here, not the page's 312.
    setGeometry(0, 0, TPageBase::kWidth, kHeight);
    auto* emblem = new TEmblemPaintBox(this);
    emblem->setGeometry(12, 11, 30, 26);

    title_->setGeometry(46, 6, 398, 22);
    title_->setFont(TitleFont(16));
    title_->SetTransparent(true);
    title_->SetCaption(title);

    // The subtitle is 493 - 46 - 4 = 443 wide and so reaches column 489, passing the picture's
    // columns 451 to 482; the title above stops at 444, short of the picture.
    subtitle_->setGeometry(46, 30, TPageBase::kWidth - 46 - 4, 16);
    subtitle_->setFont(WizardFont());
    subtitle_->SetTransparent(true);
    subtitle_->SetWordWrap(false);
    subtitle_->SetFontColor(RGBColor(103, 103, 103));
    subtitle_->SetCaption(subtitle);

    // High enough for the longest subtitles to run on beneath it.
    picture_->setGeometry(TPageBase::kWidth - 32 - 10, 1, 32, 32);
    picture_->setPixmap(QPixmap::fromImage(HeaderPicture()));

    auto* scar = new TScarPaintBox(this);
    // Takes the last two of the band's 49 rows, 47 and 48.
    scar->setGeometry(0, kHeight - 2, TPageBase::kWidth, 2);
}

TPageBase::TPageBase(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
{
    resize(kWidth, kHeight);
    setFont(WizardFont());
    if (!title.isEmpty())
        header_ = new THeaderBand(title, subtitle, this);
    // The inner trim drops the spaces that indent subtitles on screen. The outer one drops the
    // line break left over when either part is empty, so two empty strings give an empty heading.
    heading_ = (title + QLatin1Char('\n') + subtitle.trimmed()).trimmed();
}

// The band is made, or not, in the base constructor, so derived constructors can already rely on
// this: 49 with a band, 0 without.
int TPageBase::Top() const
{
    return header_ ? THeaderBand::kHeight : 0;
}

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& bounds)
{
    auto* label = new QLabel(text, parent);
    // What a label shows may name a program, a folder or a file from
    // outside: nothing of it is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(bounds);
    return label;
}

} // namespace norva
