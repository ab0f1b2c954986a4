/*
 * Checks a progress bar that splits its width into coloured blocks, first through the values it
 * reports and then through the pixels it paints. Rows from a _data slot feed the test of the same
 * name, which runs once per row on a fresh bar. A bar is usually sized and shown before its blocks
 * are read, because their number depends on its real width. The painting tests give both ends of
 * the colour run one colour, so the expected pixels are known in advance.
 */
#include "ui/ProgressBar.h"

#include <QImage>
#include <QtTest>

using namespace norva;

namespace {

QRgb Rgb(TColor color)
{
    return ToQColor(color).rgb();
}

// A hidden widget gets its resize event only when shown, as on screen.
void Place(TNorvaProgressBar& bar, int width)
{
    bar.resize(width, 20);
    bar.show();
}

// Paints the widget into an image without reading the screen. In RGB32 each pixel reads back with
// full alpha, as the values from Rgb() have, so the two compare equal.
QImage Render(TNorvaProgressBar& bar)
{
    return bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class ProgressBarTest : public QObject {
    Q_OBJECT

private slots:
    void positionOutsideRangeReadsZero_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("above 100") << 150 << 0;
        QTest::newRow("negative") << -1 << 0;
    }

    void positionOutsideRangeReadsZero()
    {
        QFETCH(int, set);
        QFETCH(int, stored);
        TNorvaProgressBar bar;
        bar.SetPosition(set);
        QCOMPARE(bar.Position(), stored);
    }

    void blocksFollowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("factorAfter");
        QTest::addColumn<int>("blocks");
        // The expected factors fit a limit of width / 6 with halves rounded to the even number:
        // 437 / 6 is about 72.8, so 50 stays, 120 / 6 gives 20, 15 / 6 = 2.5 gives 2 and 21 / 6 =
        // 3.5 gives 4. There is one block fewer than the factor, so factor 1 leaves none.
        QTest::newRow("wizard bar keeps its factor") << 437 << 50 << 50 << 49;
        QTest::newRow("narrow bar lowers the factor") << 120 << 50 << 20 << 19;
        QTest::newRow("half rounds down to even") << 15 << 10 << 2 << 1;
        QTest::newRow("half rounds up to even") << 21 << 10 << 4 << 3;
        QTest::newRow("single block asked: background only") << 9 << 1 << 1 << 0;
        QTest::newRow("too narrow: background only") << 8 << 10 << 1 << 0;
    }

    void blocksFollowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, factor);
        QFETCH(int, factorAfter);
        QFETCH(int, blocks);
        TNorvaProgressBar bar;
        Place(bar, width);
        bar.SetDetailFactor(factor);
        QCOMPARE(bar.DetailFactor(), factorAfter);
        QCOMPARE(int(bar.Blocks().size()), blocks);
        if (blocks == 0)
            return;
        // The blocks tile the width without gaps or overlaps.
        QCOMPARE(bar.Blocks().front().Left, 0);
        QCOMPARE(bar.Blocks().back().Right, width);
        for (size_t k = 1; k < bar.Blocks().size(); ++k)
            QCOMPARE(bar.Blocks()[k].Left, bar.Blocks()[k - 1].Right);
    }

    // A form sets its bar up before it is laid out: the factor must wait for
    // the bar's real width.
    void factorSetBeforePlacementHolds_data()
    {
        QTest::addColumn<bool>("formShownFirst");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("factorAfter");
        QTest::addColumn<int>("blocks");
        QTest::newRow("placed, then the form shown") << false << 437 << 50 << 49;
        QTest::newRow("placed and shown on a form on screen") << true << 437 << 50 << 49;
        QTest::newRow("narrow placement still lowers the factor") << false << 120 << 20 << 19;
    }

    void factorSetBeforePlacementHolds()
    {
        QFETCH(bool, formShownFirst);
        QFETCH(int, width);
        QFETCH(int, factorAfter);
        QFETCH(int, blocks);
        QWidget form;
        form.resize(480, 60);
        if (formShownFirst)
            form.show();
        // The form owns the bar and deletes it. A child added to a form already on screen stays
        // hidden until it is shown itself, so the two branches below show different widgets.
        auto* bar = new TNorvaProgressBar(&form);
        bar->SetDetailFactor(50);
        // An unplaced child has Qt's default size of 100 by 30. Limiting the factor by that width
        // would already cut 50 to 17 (100 / 6 = 16.7), before the real width is known.
        QCOMPARE(bar->DetailFactor(), 50);
        bar->setGeometry(10, 10, width, 20);
        if (formShownFirst)
            bar->show();
        else
            form.show();
        QCOMPARE(bar->DetailFactor(), factorAfter);
        QCOMPARE(int(bar->Blocks().size()), blocks);
        QCOMPARE(bar->Blocks().back().Right, width);
    }

    void resizeRebuildsTheBlocks()
    {
        TNorvaProgressBar bar;
        Place(bar, 437);
        bar.SetDetailFactor(50);
        bar.resize(120, 20);
        QCOMPARE(bar.DetailFactor(), 20);
        QCOMPARE(int(bar.Blocks().size()), 19);
        QCOMPARE(bar.Blocks().back().Right, 120);
    }

    void wizardBarBlocksAreEightOrNinePixels()
    {
        TNorvaProgressBar bar;
        Place(bar, 437);
        bar.SetDetailFactor(50);
        // 437 pixels over 49 blocks is about 8.9 each, so whole-pixel edges have to mix widths of
        // 8 and 9.
        for (const auto& block : bar.Blocks())
            QVERIFY2(block.Right - block.Left == 8 || block.Right - block.Left == 9, qPrintable(QString::number(block.Left)));
    }

    void percentTextTakesWidthFromBlocks()
    {
        TNorvaProgressBar bar;
        Place(bar, 437);
        bar.SetDetailFactor(50);
        bar.SetShowPersent(true);
        // Room is kept for the widest text, 100%, plus 6 pixels. It is measured with the bar's own
        // font, since text widths differ between systems.
        const int usable = 437 - bar.fontMetrics().horizontalAdvance(QStringLiteral("100%")) - 6;
        QCOMPARE(bar.Blocks().back().Right, usable);
    }

    void blockColoursRunFromBeginToEnd()
    {
        TNorvaProgressBar bar;
        Place(bar, 60);  // factor 10 stays: 9 blocks
        QCOMPARE(int(bar.Blocks().size()), 9);
        // One step (255 / 9, rounded) before black is -28; the first block lies
        // one rounded step of 283 / 9 further on.
        QCOMPARE(bar.Blocks().front().Color, RGBColor(3, 3, 3));
        // Nine steps cover the whole 283, and -28 + 283 = 255 is white. The first block is at -28
        // + 31 = 3.
        QCOMPARE(bar.Blocks().back().Color, clWhite);

        bar.SetColorBegin(clRed);
        bar.SetColorEnd(clRed);
        for (const auto& block : bar.Blocks())
            QCOMPARE(block.Color, clRed);
    }

    void blocksAreShadedInTheirLowerHalf_data()
    {
        QTest::addColumn<bool>("decoration");
        QTest::newRow("plain") << false;
        QTest::newRow("decorated") << true;
    }

    void blocksAreShadedInTheirLowerHalf()
    {
        QFETCH(bool, decoration);
        TNorvaProgressBar bar;
        Place(bar, 120);
        bar.SetColorBegin(clRed);
        bar.SetColorEnd(clRed);
        bar.SetDecoration(decoration);
        bar.SetPosition(100);
        const QImage image = Render(bar);
        const auto& first = bar.Blocks().front();
        const int x = first.Left + 1;
        QCOMPARE(image.pixel(x, 6), Rgb(clRed));
        QCOMPARE(image.pixel(x, 14), Rgb(ShadeColor(clRed, 124)));
        // The last column of a block stays free.
        QCOMPARE(image.pixel(first.Right - 1, 6), Rgb(clBtnFace));
        // Decoration adds a lighter line at the top edge and a darker one at the bottom, each set
        // off by a strip of background, sampled here at rows 2 and 17.
        if (decoration) {
            QCOMPARE(image.pixel(x, 0), Rgb(ShadeColor(clRed, 136)));
            QCOMPARE(image.pixel(x, 2), Rgb(clBtnFace));
            QCOMPARE(image.pixel(x, 17), Rgb(clBtnFace));
            QCOMPARE(image.pixel(x, 19), Rgb(ShadeColor(clRed, 120)));
        } else {
            QCOMPARE(image.pixel(x, 0), Rgb(clRed));
            QCOMPARE(image.pixel(x, 19), Rgb(ShadeColor(clRed, 124)));
        }
    }

    void blocksDrawnUpToPosition_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("factor");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("drawnBlocks");
        QTest::newRow("position 1 draws the first block") << 120 << 50 << false << 1 << 1;
        // Without the text a block counts as soon as it is begun: half of 19 is 9.5, which draws
        // 10. With the text its share must be complete, so the 10 blocks of factor 11, at 10
        // percent each, give none at position 1 and one at 11.
        QTest::newRow("with percentage position 1 draws none") << 200 << 11 << true << 1 << 0;
        QTest::newRow("with percentage first share reached") << 200 << 11 << true << 11 << 1;
        QTest::newRow("position 150 draws none") << 120 << 50 << false << 150 << 0;
        QTest::newRow("half way") << 120 << 50 << false << 50 << 10;
        QTest::newRow("full") << 120 << 50 << false << 100 << 19;
        QTest::newRow("factor 1 draws nothing") << 120 << 1 << false << 100 << 0;
    }

    void blocksDrawnUpToPosition()
    {
        QFETCH(int, width);
        QFETCH(int, factor);
        QFETCH(bool, percent);
        QFETCH(int, position);
        QFETCH(int, drawnBlocks);
        TNorvaProgressBar bar;
        Place(bar, width);
        // The percentage text takes its width from the blocks, so a named font and size keep the
        // rows independent of the system's default font.
        bar.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        bar.SetDetailFactor(factor);
        bar.SetShowPersent(percent);
        bar.SetColorBegin(clBlue);
        bar.SetColorEnd(clBlue);
        bar.SetPosition(position);
        const QImage image = Render(bar);
        int drawn = 0;
        for (const auto& block : bar.Blocks())
            drawn += image.pixel(block.Left, 4) == Rgb(clBlue);
        QCOMPARE(drawn, drawnBlocks);
        // With no blocks the count is 0 whatever was painted, so the background is checked as
        // well.
        if (bar.Blocks().empty())
            QCOMPARE(image.pixel(0, 4), Rgb(clBtnFace));
    }

    void percentTextAtRightEnd()
    {
        TNorvaProgressBar bar;
        Place(bar, 200);
        bar.SetShowPersent(true);
        bar.SetColorBegin(clBlue);
        bar.SetColorEnd(clBlue);
        bar.SetPosition(50);
        const QImage image = Render(bar);
        const int textWidth = bar.fontMetrics().horizontalAdvance(QStringLiteral("100%"));
        // Counts the pixels from column from up to, but not including, column to that are neither
        // background nor one of the two block colours. Softened letter edges count as ink too.
        const auto inkIn = [&](int from, int to) {
            int ink = 0;
            for (int x = from; x < to; ++x)
                for (int y = 0; y < 20; ++y)
                    ink += image.pixel(x, y) != Rgb(clBtnFace) && image.pixel(x, y) != Rgb(clBlue)
                        && image.pixel(x, y) != Rgb(ShadeColor(clBlue, 124));
            return ink;
        };
        QVERIFY(inkIn(200 - textWidth - 6, 197) > 0);
        // Nothing but blocks and background elsewhere.
        QCOMPARE(inkIn(0, 200 - textWidth - 6), 0);
    }
};

QTEST_MAIN(ProgressBarTest)
#include "ProgressBarTest.moc"
