/*
 * Checks a check box with a long caption: first how many pixel rows of a grabbed image hold text
 * with wrapping off, on and off again, then that clicks near two edges of the wrapped control
 * toggle it.
 */
#include "ui/MultiLineCheckBox.h"

#include <QImage>
#include <QStyle>
#include <QtTest>

using namespace norva;

namespace {

// Rows of the caption area that hold any ink.
int InkRows(const QImage& image, int fromX)
{
    // The top right pixel stands for the background, so no ink may reach that corner. fromX leaves
    // out the indicator, whose rows would otherwise count as text.
    const QRgb background = image.pixel(image.width() - 1, 0);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = fromX; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        rows += ink;
    }
    return rows;
}

const QString kConsent = QStringLiteral("Я понимаю, что установка в эту папку может повредить уже установленную программу");

} // namespace

class MultiLineCheckBoxTest : public QObject {
    Q_OBJECT

private slots:
    void captionWrapsOnlyWithWordWrap()
    {
        TMultiLineCheckBox box(kConsent);
        box.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        box.resize(200, 60);
        const int lineHeight = box.fontMetrics().height();
        const int textLeft = box.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2;

        QVERIFY(!box.WordWrap());
        QVERIFY(!box.hasHeightForWidth());
        QVERIFY(InkRows(box.grab().toImage(), textLeft) <= lineHeight);

        box.SetWordWrap(true);
        QVERIFY(box.hasHeightForWidth());
        QVERIFY(box.heightForWidth(200) >= 3 * lineHeight);
        // One line can ink no more than lineHeight rows, so more than twice that proves at least
        // three lines.
        QVERIFY(InkRows(box.grab().toImage(), textLeft) > 2 * lineHeight);

        box.SetWordWrap(false);
        QVERIFY(InkRows(box.grab().toImage(), textLeft) <= lineHeight);
    }

    void wholeControlTakesClicks()
    {
        TMultiLineCheckBox box(kConsent);
        box.SetWordWrap(true);
        box.resize(200, 60);
        box.show();
        QVERIFY(!box.isChecked());
        // The last wrapped line lies outside what a plain check box counts as its label.
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(190, 55));
        QVERIFY(box.isChecked());
        // A second click, at the left edge half way down, clears the box again.
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 30));
        QVERIFY(!box.isChecked());
    }
};

QTEST_MAIN(MultiLineCheckBoxTest)
#include "MultiLineCheckBoxTest.moc"
