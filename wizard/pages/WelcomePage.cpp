/*
 * Builds the wizard's greeting: a picture on the left and, on the right, a panel with the title,
 * the program's name and version, and advice. It has no header band, so it lays out its controls
 * from row 0 and sets its spoken heading itself. The two labels about the program are empty until
 * ShowProgram fills them.
 */
#include "wizard/pages/WelcomePage.h"

#include "ui/DrawLabels.h"
#include "wizard/Artwork.h"

#include <QLabel>

namespace norva {

namespace {

// Makes a transparent label with its text at the top; the parent owns it. Callers may change font,
// colour or layout afterwards.
TDrawLabel* AddDrawLabel(QWidget* parent, const QRect& bounds, const QString& caption)
{
    auto* label = new TDrawLabel(parent);
    label->setGeometry(bounds);
    label->SetTransparent(true);
    label->SetLayout(tlTop);
    label->SetCaption(caption);
    return label;
}

} // namespace

// The empty title keeps TPageBase from making a band, so Header() is null on this page.
TWelcomePage::TWelcomePage(QWidget* parent)
    : TPageBase(QString(), QString(), parent)
{
    auto* picture = new QLabel(this);
    picture->setGeometry(0, 0, 164, kHeight);
    picture->setPixmap(QPixmap::fromImage(WelcomePicture()));

    auto* panel = new QWidget(this);
    panel->setGeometry(164, 0, kWidth - 164, kHeight);
    // A plain child widget does not paint its own background unless told to. The Window colour set
    // below is what it fills with, and it shows through the transparent labels.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToQColor(clWindow));
    panel->setPalette(palette);
    // The panel is 493 - 164 = 329 wide, which leaves 305 for text between margins of 12.
    const int width = panel->width() - 24;

    auto* title = new TTitleLabel(panel);
    title->setGeometry(12, 16, width, 24);
    title->setFont(TitleFont(16));
    title->SetTransparent(true);
    title->SetFontColor(RGBColor(112, 112, 112));
    title->SetCaption(QStringLiteral("Вас приветствует программа установки"));
    // With an empty title and subtitle the base class has left the heading empty, so the greeting
    // takes its place; the caption must be set before it is read back.
    SetHeading(title->Caption());

    ProgramTitleLabel = AddDrawLabel(panel, QRect(12, 56, width, 44), QString());
    ProgramTitleLabel->setFont(TitleFont(15));
    WelcomeLabel = AddDrawLabel(panel, QRect(12, 112, width, 48), QString());
    AddDrawLabel(panel, QRect(12, 172, width, 48),
                 QStringLiteral("Нажмите кнопку <u>Далее</u>, чтобы продолжить установку, или кнопку <u>Отмена</u>, "
                                "чтобы отказаться от установки..."));
    auto* advice = AddDrawLabel(panel, QRect(12, kHeight - 52, width, 40),
                                QStringLiteral("Перед тем как продолжить установку, рекомендуем закрыть все важные "
                                               "приложения"));
    advice->SetFontColor(clGrayText);
    advice->Frame().SetLines(flTop);
    advice->Frame().SetColor(clBtnShadow);
    // Replaces the top layout that AddDrawLabel has set.
    advice->SetLayout(tlCenter);
}

// Both captions hold two %s, filled in order: the name first, then the version.
void TWelcomePage::ShowProgram(const std::string& name, const std::string& version)
{
    ProgramTitleLabel->SetCaption(TMarkup::Format("«%s» версии %s", {name, version}));
    // 65324
    WelcomeLabel->SetCaption(TMarkup::Format(
        "Программа установит на Ваш компьютер «<color=clNavy>%s</color>» версии <color=clNavy>%s</color>",
        {name, version}));
}

} // namespace norva
