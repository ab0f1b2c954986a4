/*
 * Checks the drawing helpers by painting on small in-memory images and comparing single pixels
 * with exact colours. Most expectations are written as ShadeColor(base, n), where 128 is the
 * neutral level, lower values darken and higher ones lighten. The later tests turn to the canvas
 * itself: what it reads back from transparent pixels and how its pens cover a line. Rectangles are
 * given as left, top, right and bottom, with the last two outside the area.
 */
#include "ui/Canvas.h"
#include "ui/Shading.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace norva;

namespace {

// A white image to draw on and read back.
struct TImageCanvas {
    QImage Image;
    QPainter Painter;
    TCanvas Canvas;

    // The members are built in the order they are declared, so the painter finds a finished image
    // and the canvas a working painter. The comma expression fills the image before painting
    // starts, because a new QImage holds undefined pixels.
    TImageCanvas(int w, int h, QColor fill = Qt::white)
        : Image(w, h, QImage::Format_RGB32), Painter((Image.fill(fill), &Image)), Canvas(Painter, clWhite)
    {
    }
    TColor At(int x, int y) { return Canvas.Pixel(x, y); }
};

// The colour of each row at column 0.
QList<TColor> Rows(TImageCanvas& c)
{
    QList<TColor> rows;
    for (int y = 0; y < c.Image.height(); ++y) rows << c.At(0, y);
    return rows;
}

} // namespace

class ShadingTest : public QObject {
    Q_OBJECT

private slots:
    void gradientBandsApproachTheBase_data()
    {
        QTest::addColumn<bool>("upward");
        QTest::addColumn<bool>("lighten");
        QTest::newRow("down, lighten") << false << true;
        QTest::newRow("down, darken") << false << false;
        QTest::newRow("up, lighten") << true << true;
        QTest::newRow("up, darken") << true << false;
    }
    void gradientBandsApproachTheBase()
    {
        QFETCH(bool, upward);
        QFETCH(bool, lighten);
        const TColor base = RGBColor(100, 120, 140);
        TImageCanvas c(4, 40);
        GradientFill(c.Canvas, {0, 0, 4, 40}, 8, upward, lighten, base);
        const int first = upward ? 39 : 0, last = upward ? 0 : 39;
        // Eight steps start 8 levels away from 128, at 136 or 120, and the last of them ends one
        // level away, at 129 or 127.
        QCOMPARE(c.At(0, first), ShadeColor(base, lighten ? 136 : 120));
        // The last band has moved 7 steps back toward the colour.
        QCOMPARE(c.At(0, last), ShadeColor(base, lighten ? 129 : 127));
        // Shading is monotonic across the whole rectangle.
        const QList<TColor> rows = Rows(c);
        // Walks from the first band to the last, which for an upward fill means from the bottom
        // row up. Equal neighbours are allowed because a band spans several rows.
        for (int y = 1; y < rows.size(); ++y) {
            const int before = RedOf(rows[upward ? y : y - 1]), after = RedOf(rows[upward ? y - 1 : y]);
            QVERIFY(lighten ? after <= before : after >= before);
        }
    }

    void gradientStepsAreCappedAndBandsAtLeastTwoPixels()
    {
        TImageCanvas a(2, 300), b(2, 300);
        GradientFill(a.Canvas, {0, 0, 2, 300}, 200, false, true, clGray);
        GradientFill(b.Canvas, {0, 0, 2, 300}, 128, false, true, clGray);
        QCOMPARE(Rows(a), Rows(b));

        // 20 steps in 10 rows: every band is two rows high and starts half a
        // row after the one before, so the later of two bands on a row wins;
        // the fill ends with the first band that reaches the bottom.
        TImageCanvas c(2, 10);
        GradientFill(c.Canvas, {0, 0, 2, 10}, 20, false, true, clBlack);
        QCOMPARE(c.At(0, 0), ShadeColor(clBlack, 148));
        QCOMPARE(c.At(0, 1), ShadeColor(clBlack, 146));
        // Band k has shade 148 - k and starts at row k / 2, halves going up. Band 15 starts at
        // 7.5, so on row 8, and covers rows 8 and 9: 148 - 15 = 133. Bands 16 to 19 are never
        // drawn.
        QCOMPARE(c.At(0, 8), ShadeColor(clBlack, 133));
        QCOMPARE(c.At(0, 9), ShadeColor(clBlack, 133));

        TImageCanvas none(2, 10);
        GradientFill(none.Canvas, {0, 0, 2, 10}, 0, false, true, clBlack);
        QCOMPARE(none.At(0, 5), clWhite);
    }

    void shadedLineFadesAtBothEnds()
    {
        TImageCanvas c(40, 3);
        DrawShadedLine(c.Canvas, clGray, false, {0, 1, 40, 2}, false);
        // Fade is 10 pixels at each end; the middle is darkened by 96/128.
        QCOMPARE(c.At(0, 1), ShadeColor(clGray, 128));
        QCOMPARE(c.At(39, 1), ShadeColor(clGray, 128));
        // Halfway through the fade half of the darkening applies: 128 - 32 * 5 / 10 = 112. Column
        // 34 is as far from the other end.
        QCOMPARE(c.At(5, 1), ShadeColor(clGray, 112));
        QCOMPARE(c.At(34, 1), ShadeColor(clGray, 112));
        QCOMPARE(c.At(20, 1), ShadeColor(clGray, 96));
        QCOMPARE(c.At(20, 0), clWhite);
        QCOMPARE(c.At(20, 2), clWhite);

        TImageCanvas v(3, 40);
        DrawShadedLine(v.Canvas, clGray, true, {1, 0, 2, 40}, true);
        // Lightening is not the mirror image of darkening: it runs from 129 to 176, not from 128
        // by 32 levels.
        QCOMPARE(v.At(1, 0), ShadeColor(clGray, 129));
        QCOMPARE(v.At(1, 10), ShadeColor(clGray, 176));
        QCOMPARE(v.At(1, 39), ShadeColor(clGray, 129));
        QCOMPARE(v.At(0, 20), clWhite);
    }

    void blendRectMixesEveryPixel()
    {
        TImageCanvas c(6, 6, QColor(0, 0, 0));
        BlendRect(c.Canvas, {1, 1, 5, 5}, clWhite);
        // 0xAA is 170, two thirds of 255: the new colour weighs twice as much as the old one.
        QCOMPARE(c.At(1, 1), 0xAAAAAA);
        QCOMPARE(c.At(4, 4), 0xAAAAAA);
        QCOMPARE(c.At(0, 0), clBlack);
        QCOMPARE(c.At(5, 5), clBlack);
    }

    void brightnessMapScalesAndSaturates()
    {
        TImageCanvas c(3, 1, QColor(100, 200, 40));
        const std::uint8_t map[] = {128, 64, 255};
        DrawBrightnessMap(c.Canvas, {0, 0, 3, 1}, clNone, map);
        QCOMPARE(c.At(0, 0), RGBColor(100, 200, 40));
        QCOMPARE(c.At(1, 0), RGBColor(50, 100, 20));
        // Each channel is multiplied by 255 / 128 and cut to a whole number: 100 gives 199, 40
        // gives 79, and 200 would give 398 but stops at 255.
        QCOMPARE(c.At(2, 0), RGBColor(199, 255, 79));

        TImageCanvas d(3, 1);
        // Given a colour instead of clNone, the map scales that colour and ignores the white
        // pixels underneath.
        DrawBrightnessMap(d.Canvas, {0, 0, 3, 1}, RGBColor(10, 20, 30), map);
        QCOMPARE(d.At(1, 0), RGBColor(5, 10, 15));
    }

    void emblemShowsLightFacesAndDarkEdges()
    {
        const auto map = EmblemMap();
        QCOMPARE(int(map.size()), kEmblemWidth * kEmblemHeight);
        int light = 0, dark = 0;
        for (std::uint8_t f : map) {
            QVERIFY(f == 128 || (f >= 118 && f <= 121) || (f >= 130 && f <= 160));
            light += f >= 130;
            dark += f < 128;
        }
        QVERIFY(light > 100);
        QVERIFY(dark > 20);

        TImageCanvas c(40, 30, QColor(128, 128, 128));
        DrawEmblem(c.Canvas, 5, 2, clNone);
        QCOMPARE(c.At(4, 10), 0x808080);
        bool changed = false;
        for (int y = 2; y < 28; ++y)
            for (int x = 5; x < 35; ++x) changed |= c.At(x, y) != 0x808080;
        QVERIFY(changed);
    }

    void pixelsOfUnreadableDevicesAreTheBackgroundHint()
    {
        QImage transparent(4, 4, QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        QPainter painter(&transparent);
        TCanvas canvas(painter, clRed);
        QCOMPARE(canvas.Pixel(1, 1), clRed);
        QCOMPARE(canvas.Pixel(10, 10), clRed);
        canvas.FillRect({0, 0, 2, 2}, clBlue);
        QCOMPARE(canvas.Pixel(1, 1), clBlue);
        // The copy starts at (1, 1), so its pixel (1, 1) is (2, 2) on the canvas. That lies
        // outside the blue square, is still transparent and therefore reads as the red hint.
        QCOMPARE(canvas.ReadPixels({1, 1, 3, 3}).pixel(1, 1), qRgb(255, 0, 0));
    }

    void dashedLinesPaintTheirGapsWithASolidBrush()
    {
        TImageCanvas c(30, 2);
        c.Canvas.SetPenColor(clBlack);
        c.Canvas.SetPenStyle(psDot);
        c.Canvas.SetBrushStyle(bsSolid);
        c.Canvas.SetBrushColor(clRed);
        c.Canvas.Line(0, 0, 12, 0);
        QCOMPARE(c.At(0, 0), clBlack);
        // The dots are three pixels on and three off, so column 3 is the first of a gap.
        QCOMPARE(c.At(3, 0), clRed);
        QCOMPARE(c.At(6, 0), clBlack);
        QCOMPARE(c.At(12, 0), clWhite);  // the end point is not drawn
        c.Canvas.SetBrushStyle(bsClear);
        c.Canvas.Line(0, 1, 12, 1);
        QCOMPARE(c.At(3, 1), clWhite);
    }

    void solidAndWideLinesAreUnbroken()
    {
        TImageCanvas c(12, 12);
        c.Canvas.SetPenColor(clBlack);
        c.Canvas.Line(0, 0, 10, 0);
        for (int x = 0; x < 10; ++x) QCOMPARE(c.At(x, 0), clBlack);
        QCOMPARE(c.At(10, 0), clWhite);
        // A two-pixel pen covers the column left of the line as well, and is
        // solid whatever its style.
        c.Canvas.SetPenStyle(psDot);
        c.Canvas.SetPenWidth(2);
        c.Canvas.Line(6, 2, 6, 10);
        for (int y = 2; y < 10; ++y) {
            QCOMPARE(c.At(5, y), clBlack);
            QCOMPARE(c.At(6, y), clBlack);
        }
        QCOMPARE(c.At(7, 5), clWhite);
        QCOMPARE(c.At(6, 10), clWhite);
    }
};

QTEST_MAIN(ShadingTest)
#include "ShadingTest.moc"
