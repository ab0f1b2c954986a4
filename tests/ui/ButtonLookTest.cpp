#include "ui/ButtonLook.h"
#include "ui/SetupPalette.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QtTest>

using namespace norva;

namespace {

constexpr QSize kButton(75, 25);

// A push button drawn by the style in a state, as the wizard's buttons are.
QImage Draw(const QStyle& style, bool isDefault, bool focused)
{
    QPushButton button(QStringLiteral("Далее >>"));
    button.resize(kButton);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(QPoint(0, 0), kButton);
    option.text = button.text();
    option.state |= QStyle::State_Enabled | QStyle::State_Raised;
    if (isDefault)
        option.features |= QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton;
    if (focused)
        option.state |= QStyle::State_HasFocus;
    QImage image(kButton, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    style.drawControl(QStyle::CE_PushButton, &option, &painter, &button);
    return image;
}

// Pixels in the ring `inset` pixels inside the edge that are drawn in the colour.
int RingPixels(const QImage& image, int inset, QColor color)
{
    int count = 0;
    for (int x = inset; x < image.width() - inset; ++x)
        for (int y : {inset, image.height() - 1 - inset})
            count += image.pixelColor(x, y) == color;
    for (int y = inset + 1; y < image.height() - 1 - inset; ++y)
        for (int x : {inset, image.width() - 1 - inset})
            count += image.pixelColor(x, y) == color;
    return count;
}

} // namespace

class ButtonLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setPalette(SetupPalette()); }

    // The default button and the focused one differ from each other and from
    // a plain button, each by its own mark: a dark frame at the edge, a
    // dotted rectangle inside. (The stock style draws both with one blue outline.)
    void theDefaultAndTheFocusedButtonLookApart()
    {
        const TButtonLookStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        const QColor frame = QApplication::palette().color(QPalette::Shadow);
        const QColor dots = QApplication::palette().color(QPalette::ButtonText);
        const QImage plain = Draw(style, false, false);
        const QImage byDefault = Draw(style, true, false);
        const QImage focused = Draw(style, false, true);
        const QImage both = Draw(style, true, true);

        const int ring = RingPixels(byDefault, 0, frame);
        QVERIFY2(ring > 2 * (kButton.width() + kButton.height()) - 8, qPrintable(QString::number(ring)));
        QCOMPARE(RingPixels(plain, 0, frame), 0);
        QCOMPARE(RingPixels(focused, 0, frame), 0);
        // Dots every few pixels along the rectangle 4 pixels inside the edge.
        QVERIFY(RingPixels(focused, 4, dots) > (kButton.width() + kButton.height() - 16) / 2);
        QCOMPARE(RingPixels(byDefault, 4, dots), 0);
        QCOMPARE(RingPixels(plain, 4, dots), 0);
        QCOMPARE(RingPixels(both, 0, frame), ring);
        QCOMPARE(RingPixels(both, 4, dots), RingPixels(focused, 4, dots));
        QVERIFY(byDefault != focused);
    }
};

QTEST_MAIN(ButtonLookTest)
#include "ButtonLookTest.moc"
