/*
 * Draws marked-up text into small off-screen images and compares pixels, heights and rectangles,
 * then checks two functions that rewrite colour values inside the markup. The drawing tests mostly
 * go through Render, which builds image, painter and canvas, lets the test adjust the canvas and
 * calls DrawMarkupTextEx. What they expect comes from a second rendering, fixed colours or the
 * metrics of the same font. The rewriting tests pass Remap as a callback and compare strings.
 */
#include "ui/Canvas.h"
#include "ui/MarkupText.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QTest>

using namespace norva;

namespace {

// Drawing and the QFontMetrics calculations in the tests share this font, so a cell measured with
// horizontalAdvance(u'W') lines up with the drawn letter.
QFont TestFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    return font;
}

// Renders into a fresh image; setup may prepare the canvas first.
template <typename Setup>
QImage Render(const QString& text, TRect rect, unsigned flags, Setup setup, QColor background = Qt::white,
              int* height = nullptr, TRect* result = nullptr)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    TCanvas canvas(painter, FromQColor(background));
    canvas.AssignFont(TestFont(), clBlack);
    canvas.SetBrushStyle(bsClear);
    // Setup runs after the defaults, black TestFont and a clear brush, so whatever it sets wins.
    // rect is a by-value copy that the draw call may change; result hands that copy back.
    setup(canvas);
    const int h = DrawMarkupTextEx(canvas, text, rect, nullptr, flags);
    if (height) *height = h;
    if (result) *result = rect;
    return image;
}

QImage Render(const QString& text, unsigned flags = 0)
{
    return Render(text, {0, 0, 120, 40}, flags, [](TCanvas&) {});
}

// QRect's bottom() and right() are the last row and column inside it, hence <= in both loops. An
// empty rectangle gives false. The area must lie within the image, since pixel() needs valid
// coordinates.
bool AnyPixel(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

} // namespace

class MarkupRenderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QPalette palette;
        // Fixes the colour that a highlight tag without a value is painted in;
        // highlightCellCoversTheFullLineHeight looks for exactly this RGB value.
        palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        QApplication::setPalette(palette);
    }

    void styleTagsDrawTheStyledFont_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("style");
        QTest::newRow("bold") << "b" << int(fsBold);
        QTest::newRow("italic") << "i" << int(fsItalic);
        QTest::newRow("underline") << "u" << int(fsUnderline);
        QTest::newRow("strike-out") << "s" << int(fsStrikeOut);
    }
    void styleTagsDrawTheStyledFont()
    {
        QFETCH(QString, tag);
        QFETCH(int, style);
        const QImage tagged = Render(QStringLiteral("<%1>mmm</%1>").arg(tag));
        const QImage styled = Render("mmm", {0, 0, 120, 40}, 0,
                                     [style](TCanvas& c) { c.SetFontStyle(static_cast<TFontStyles>(style)); });
        QCOMPARE(tagged, styled);
        // Without this check the test would also pass if the tag were dropped and the style had no
        // visible effect.
        QVERIFY(tagged != Render("mmm"));
    }

    void decorationLinesSpanTheText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("Liberation Sans 16") << "Liberation Sans" << 16;
        QTest::newRow("DejaVu Sans 11") << "DejaVu Sans" << 11;
    }
    void decorationLinesSpanTheText()
    {
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFont font(family);
        font.setPixelSize(pixelSize);
        const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("mmmm"));
        auto render = [&](const QString& text) {
            return Render(text, {0, 0, 120, 40}, 0, [&](TCanvas& c) { c.AssignFont(font, clBlack); });
        };
        // The most pixels on one row that the decoration darkened: a line
        // through or under the text reaches across (nearly) all of it.
        const QImage plain = render("mmmm");
        auto widestNewInk = [&](const QString& text) {
            const QImage image = render(text);
            int widest = 0;
            for (int y = 0; y < image.height(); ++y) {
                int count = 0;
                // A pixel counts only if its red value fell by more than 40 against the plain
                // text. The letters' own black strokes therefore add nothing, and the limit of
                // three quarters below leaves room for them.
                for (int x = 0; x < image.width(); ++x) count += qRed(image.pixel(x, y)) + 40 < qRed(plain.pixel(x, y));
                widest = std::max(widest, count);
            }
            return widest;
        };
        QVERIFY(widestNewInk("<u>mmmm</u>") >= width * 3 / 4);
        QVERIFY(widestNewInk("<s>mmmm</s>") >= width * 3 / 4);
    }

    void highlightCellCoversTheFullLineHeight()
    {
        int height = 0;
        const QImage image = Render("<highlight>W</highlight>W", {0, 0, 120, 40}, 0, [](TCanvas&) {}, Qt::white,
                                    &height);
        const int cell = QFontMetrics(TestFont()).horizontalAdvance(u'W');
        const QRgb infoBk = qRgb(0xFF, 0xFF, 0xE1);
        QCOMPARE(height, QFontMetrics(TestFont()).height());
        // The top and bottom rows of the cell carry no ink of a capital W.
        QCOMPARE(image.pixel(cell / 2, 0), infoBk);
        QCOMPARE(image.pixel(cell / 2, height - 1), infoBk);
        // Rows count from 0, so height - 1 is the last row of the cell and row height is already
        // outside it.
        QCOMPARE(image.pixel(cell / 2, height), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(cell + cell / 2, 0), qRgb(255, 255, 255));
    }

    // The closing tag does not step back to the enclosing clRed: once the nested clNavy is closed,
    // the third m is drawn in clLime, the font colour the canvas had before drawing began.
    void closingColourGoesBackToTheStartingColour()
    {
        const QString text = QStringLiteral("<color=clRed>m<color=clNavy>m</color>m");
        const QImage image = Render(text, {0, 0, 120, 40}, 0, [](TCanvas& c) { c.SetFontColor(clLime); });
        const int cell = QFontMetrics(TestFont()).horizontalAdvance(u'm');
        const QRect first(0, 0, cell, 20), last(2 * cell, 0, cell, 20);
        auto reddish = [](QRgb p) { return qRed(p) > qGreen(p) + 60; };
        auto greenish = [](QRgb p) { return qGreen(p) > qRed(p) + 60; };
        QVERIFY(AnyPixel(image, first, reddish));
        QVERIFY(AnyPixel(image, last, greenish));
        QVERIFY(!AnyPixel(image, last, reddish));
    }

    void reliefCopyIsDrawnInALighterShade()
    {
        // Black text smoothed onto a 0x80 grey ground gives no value above 0x80, so a red value
        // over 0x90 can only come from the lighter copy.
        auto lighter = [](QRgb p) { return qRed(p) > 0x90; };
        const QImage sunken = Render("<sunken>mmm</sunken>", {0, 0, 120, 40}, 0, [](TCanvas&) {}, QColor(0x80, 0x80, 0x80));
        const QImage plain = Render("mmm", {0, 0, 120, 40}, 0, [](TCanvas&) {}, QColor(0x80, 0x80, 0x80));
        QVERIFY(AnyPixel(sunken, sunken.rect(), lighter));
        QVERIFY(!AnyPixel(plain, plain.rect(), lighter));
    }

    void charactersThatDoNotFitAreNotDrawn()
    {
        const int cell = QFontMetrics(TestFont()).horizontalAdvance(u'W');
        // Room for two and a half letters; with a cell of 15 pixels this would be 37. The third W
        // must be left out altogether, not cut off at the edge.
        const int width = 2 * cell + cell / 2;
        const QImage image = Render("WWW", {0, 0, width, 40}, 0, [](TCanvas&) {});
        auto ink = [](QRgb p) { return qRed(p) < 200; };
        QVERIFY(AnyPixel(image, QRect(cell, 0, cell, 20), ink));
        QVERIFY(!AnyPixel(image, QRect(2 * cell + 1, 0, 120 - 2 * cell - 1, 40), ink));
    }

    void measuringMatchesDrawing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::newRow("wrapped, centred") << "<b>Один</b> два три четыре пять" << int(DT_WORDBREAK | DT_CENTER | DT_VCENTER);
        QTest::newRow("one line, right") << "<color=clRed>abc</color> def" << int(DT_RIGHT | DT_BOTTOM);
        QTest::newRow("ellipsis") << "<i>a very long line that is clipped</i>" << int(DT_END_ELLIPSIS);
    }
    void measuringMatchesDrawing()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        int drawnHeight = 0, measuredHeight = 0;
        TRect drawnRect, measuredRect;
        const TRect rect{4, 2, 100, 38};
        const QImage drawn = Render(text, rect, flags, [](TCanvas&) {}, Qt::white, &drawnHeight, &drawnRect);
        // DT_CALCRECT works out height and rectangle without painting, so both must equal those of
        // the real drawing while the image stays white.
        const QImage measured = Render(text, rect, flags | DT_CALCRECT, [](TCanvas&) {}, Qt::white, &measuredHeight,
                                       &measuredRect);
        QCOMPARE(measuredHeight, drawnHeight);
        QCOMPARE(measuredRect, drawnRect);
        QVERIFY(drawnHeight > 0);
        QImage blank(measured.size(), measured.format());
        blank.fill(Qt::white);
        QCOMPARE(measured, blank);
        QVERIFY(drawn != blank);
    }

    void canvasStateIsRestored()
    {
        QImage image(50, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        TCanvas canvas(painter, clWhite);
        canvas.AssignFont(TestFont(), clBlue);
        canvas.SetFontStyle(fsItalic);
        canvas.SetBrushStyle(bsSolid);
        canvas.SetBrushColor(clYellow);
        TRect rect{0, 0, 50, 20};
        // The tags are left open, so the text ends with bold, underline, red and highlight still
        // in force, and the call itself must put font and brush back.
        DrawMarkupTextEx(canvas, QStringLiteral("<b><u><color=clRed><highlight>x\r\ny"), rect, nullptr, DT_WORDBREAK);
        QCOMPARE(canvas.FontColor(), clBlue);
        QCOMPARE(canvas.FontStyle(), TFontStyles(fsItalic));
        QCOMPARE(canvas.BrushStyle(), bsSolid);
        QCOMPARE(canvas.BrushColor(), clYellow);

        TRect untouched{1, 2, 3, 4};
        QCOMPARE(DrawMarkupTextEx(canvas, QString(), untouched, nullptr, DT_CENTER), 0);
        QCOMPARE(untouched, (TRect{1, 2, 3, 4}));
    }

    void colourTagRewriting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "<color=clNavy>a" << "<color=clRed>a";
        // Values are compared as colours, not as text: $00800000 and 8388608 are the same number
        // and equal clNavy, so Remap turns both into clRed.
        QTest::newRow("number") << "x<color=$00800000>a" << "x<color=clRed>a";
        QTest::newRow("every tag") << "<color=clNavy>a<color=8388608>b" << "<color=clRed>a<color=clRed>b";
        QTest::newRow("name without the prefix test") << "<color=CLNAVY>a" << "<color=clRed>a";
        QTest::newRow("to a number") << "<color=clRed>a" << "<color=$00123456>a";
        QTest::newRow("untouched keeps its spelling") << "<color=clgreen>a" << "<color=clgreen>a";
        // The scan stops at a value it cannot read, so the clNavy after it stays. Highlight tags
        // differ: there the bad tag is skipped and later ones are still rewritten.
        QTest::newRow("unreadable value ends it") << "<color=bad>a<color=clNavy>b" << "<color=bad>a<color=clNavy>b";
        QTest::newRow("unclosed") << "<color=clNavy" << "<color=clNavy";
        QTest::newRow("no tags") << "plain" << "plain";
    }
    void colourTagRewriting()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceColorTags(text, Remap), expected);
    }

    void highlightTagRewriting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A tag without a value reaches the callback as clInfoBk, which Remap changes to clYellow,
        // and the result is written out as an explicit value.
        QTest::newRow("without value") << "<highlight>a" << "<highlight=clYellow>a";
        QTest::newRow("with value") << "<highlight=clNavy>a" << "<highlight=clRed>a";
        QTest::newRow("unchanged") << "<highlight=clgreen>a" << "<highlight=clgreen>a";
        QTest::newRow("malformed is skipped") << "<highlightx>a<highlight>b" << "<highlightx>a<highlight=clYellow>b";
        QTest::newRow("bad value is skipped") << "<highlight=bad>a<highlight=clNavy>b"
                                              << "<highlight=bad>a<highlight=clRed>b";
    }
    void highlightTagRewriting()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceHighlightTags(text, Remap), expected);
    }

private:
    // Declared under plain private, not private slots, so QtTest does not run it as a test. The
    // else chain changes a colour once per call: clNavy becomes clRed and is not taken on to
    // 0x123456. A colour not listed stays as it is, and its tag keeps its spelling.
    static void Remap(TColor& color)
    {
        if (color == clNavy) color = clRed;
        else if (color == clRed) color = 0x123456;
        else if (color == clInfoBk) color = clYellow;
    }
};

QTEST_MAIN(MarkupRenderTest)
#include "MarkupRenderTest.moc"
