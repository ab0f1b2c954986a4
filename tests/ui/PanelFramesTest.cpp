/*
 * Checks the painting and bookkeeping of panel frames and of two kinds of panel. Frame tests paint
 * a TPanelFrame through PaintFrame and read single pixels with At, or watch its changed and
 * layoutChanged signals. Panel tests ask TFramedPanel for margins, hit areas and mouse behaviour;
 * tip tests grab a TNorvaTipPanel and search parts of the image with HasPixel. Palette colours are
 * fixed by initTestCase, which QtTest runs before the other slots.
 */
#include "ui/FramedPanel.h"
#include "ui/PanelFrames.h"
#include "ui/TipPanel.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace norva;

namespace {

// Paints frame over a white image with the given background colour.
QImage PaintFrame(const TPanelFrame& frame, int w, int h, TColor background = clWhite)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Green marks what was never painted: a test that finds RGBColor(0, 255, 0) knows the frame
    // left that pixel alone, while a painted gap shows background instead.
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    TCanvas canvas(painter);
    frame.Paint({0, 0, w, h}, canvas, background);
    return image;
}

TColor At(const QImage& image, int x, int y)
{
    return FromQColor(QColor(image.pixel(x, y)));
}

bool HasPixel(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

// All three channels must be dark, so black and the grey 0x6D (109) count as ink, while pure red,
// blue or yellow does not.
bool Ink(QRgb p)
{
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
}

} // namespace

class PanelFramesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QPalette palette;
        palette.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        // A disabled tip draws its bar in this grey; tipWithoutImageShowsABar expects the same
        // 0x6D.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
        QApplication::setPalette(palette);
    }

    void widthIsClampedAndWideLinesAreSolid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("storedWidth");
        QTest::addColumn<int>("storedStyle");
        // Widths are held to the range 0 to 16. Dotted and dashed styles survive up to width 1 and
        // become psSolid when wider, while psClear and psInsideFrame keep their style at width 2.
        QTest::newRow("too wide") << 20 << int(psSolid) << 16 << int(psSolid);
        QTest::newRow("negative") << -1 << int(psDash) << 0 << int(psDash);
        QTest::newRow("thin dotted") << 1 << int(psDot) << 1 << int(psDot);
        QTest::newRow("wide dotted") << 2 << int(psDot) << 2 << int(psSolid);
        QTest::newRow("wide dash-dot-dot") << 3 << int(psDashDotDot) << 3 << int(psSolid);
        QTest::newRow("wide clear") << 2 << int(psClear) << 2 << int(psClear);
        QTest::newRow("wide inside frame") << 2 << int(psInsideFrame) << 2 << int(psInsideFrame);
    }
    void widthIsClampedAndWideLinesAreSolid()
    {
        QFETCH(int, width);
        QFETCH(int, style);
        QFETCH(int, storedWidth);
        QFETCH(int, storedStyle);
        // Either order of setting gives the same frame.
        TPanelFrame styleFirst, widthFirst;
        styleFirst.SetStyle(TPenStyle(style));
        styleFirst.SetWidth(width);
        widthFirst.SetWidth(width);
        widthFirst.SetStyle(TPenStyle(style));
        for (const TPanelFrame* frame : {&styleFirst, &widthFirst}) {
            QCOMPARE(frame->Width(), storedWidth);
            QCOMPARE(int(frame->Style()), storedStyle);
        }
    }

    void notificationsTellLookFromLayout()
    {
        TPanelFrame frame;
        QSignalSpy look(&frame, &TPanelFrame::changed);
        QSignalSpy layout(&frame, &TPanelFrame::layoutChanged);
        // The steps run in turn on one frame, so each expects the state left by those before it.
        // SetWidth(1) is silent because 1 is the default. SetWidth(40) is stored as 16, so the
        // SetWidth(16) after it changes nothing. Look counts changed, Layout counts layoutChanged.
        struct TStep {
            std::function<void()> Change;
            int Look, Layout;
        } steps[] = {
            {[&] { frame.SetColor(clRed); }, 1, 0},
            {[&] { frame.SetColor(clRed); }, 0, 0},
            {[&] { frame.SetKind(fkShadow); }, 1, 0},
            {[&] { frame.SetStyle(psDash); }, 1, 0},
            {[&] { frame.SetLines(flLeft); }, 0, 1},
            {[&] { frame.SetLines(flLeft); }, 0, 0},
            {[&] { frame.SetWidth(1); }, 0, 0},
            {[&] { frame.SetWidth(3); }, 1, 1},  // the dash turns solid
            {[&] { frame.SetWidth(40); }, 0, 1},
            {[&] { frame.SetWidth(16); }, 0, 0},
        };
        for (const TStep& step : steps) {
            look.clear();
            layout.clear();
            step.Change();
            QCOMPARE(look.count(), step.Look);
            QCOMPARE(layout.count(), step.Layout);
        }
    }

    void assignCopiesOrRestoresDefaults()
    {
        TPanelFrame source;
        source.SetColor(clNavy);
        source.SetKind(fkShadow);
        source.SetLines(flTop | flBottom);
        source.SetStyle(psDashDot);
        TPanelFrame target;
        // The source keeps the default width 1, so a width of 5 here shows that Assign copies the
        // width too and gives the layout signal something to report.
        target.SetWidth(5);
        QSignalSpy layout(&target, &TPanelFrame::layoutChanged);
        target.Assign(&source);
        QCOMPARE(target.Color(), clNavy);
        QCOMPARE(target.Kind(), fkShadow);
        QCOMPARE(target.Lines(), TFrameLines(flTop | flBottom));
        QCOMPARE(target.Width(), 1);
        QCOMPARE(target.Style(), psDashDot);
        QVERIFY(layout.count() >= 1);

        target.Assign(nullptr);
        QCOMPARE(target.Color(), clWindowText);
        QCOMPARE(target.Kind(), fkBox);
        QCOMPARE(target.Lines(), TFrameLines(0));
        QCOMPARE(target.Width(), 1);
        QCOMPARE(target.Style(), psSolid);
    }

    // Only sides that have a line move inward, each by the width: left 0 + 3 = 3 and bottom 40 - 3
    // = 37, while top and right stay. TRect holds edges, not a size, so with all four lines the
    // right edge is 50 - 3 = 47. No lines, or width 0, gives the whole rectangle back.
    void innerRect()
    {
        TPanelFrame frame;
        frame.SetWidth(3);
        QCOMPARE(frame.InnerRect({0, 0, 50, 40}), (TRect{0, 0, 50, 40}));
        frame.SetLines(flLeft | flBottom);
        QCOMPARE(frame.InnerRect({0, 0, 50, 40}), (TRect{3, 0, 50, 37}));
        frame.SetLines(flLeft | flTop | flRight | flBottom);
        QCOMPARE(frame.InnerRect({10, 10, 50, 40}), (TRect{13, 13, 47, 37}));
        frame.SetWidth(0);
        QCOMPARE(frame.InnerRect({10, 10, 50, 40}), (TRect{10, 10, 50, 40}));
    }

    void boxOfWidthFourIsASolidBar()
    {
        TPanelFrame frame;
        frame.SetLines(flLeft);
        frame.SetWidth(4);
        frame.SetColor(clBlack);
        const QImage image = PaintFrame(frame, 10, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 4; ++x) QCOMPARE(At(image, x, y), clBlack);
            QCOMPARE(At(image, 4, y), RGBColor(0, 255, 0));
        }
    }

    // clNone still draws: the line takes the background passed to Paint, so row 0 turns red and
    // row 1 keeps the image's fill.
    void clNoneDrawsInTheBackground()
    {
        TPanelFrame frame;
        frame.SetLines(flTop);
        frame.SetColor(clNone);
        const QImage image = PaintFrame(frame, 10, 4, clRed);
        QCOMPARE(At(image, 5, 0), clRed);
        QCOMPARE(At(image, 5, 1), RGBColor(0, 255, 0));
    }

    void dashGapsShowTheBackground()
    {
        TPanelFrame frame;
        frame.SetLines(flBottom);
        frame.SetStyle(psDot);
        frame.SetColor(clBlack);
        // Height 4 puts the bottom line in row 3. x = 0, 4 and 6 fall on a dot, a gap and the next
        // dot; the gap is filled with red, not left unpainted.
        const QImage image = PaintFrame(frame, 12, 4, clRed);
        QCOMPARE(At(image, 0, 3), clBlack);
        QCOMPARE(At(image, 4, 3), clRed);
        QCOMPARE(At(image, 6, 3), clBlack);
    }

    void shadowOfWidthOneOnTheRight()
    {
        TPanelFrame frame;
        frame.SetLines(flRight);
        frame.SetKind(fkShadow);
        frame.SetColor(clBlack);
        const QImage image = PaintFrame(frame, 6, 12, clWhite);
        // Each fade goes half of the remaining way to white: fade1 is half black, fade2 a quarter.
        // Read from the top, the line has one white row, one of fade2, two of fade1 and then eight
        // solid ones, so the shadow begins softly at its upper end.
        const TColor fade1 = AverageColors(clBlack, clWhite), fade2 = AverageColors(fade1, clWhite);
        const QList<TColor> expected{clWhite, fade2, fade1, fade1, clBlack, clBlack, clBlack, clBlack,
                                     clBlack, clBlack, clBlack, clBlack};
        QList<TColor> column;
        for (int y = 0; y < 12; ++y) column << At(image, 5, y);
        QCOMPARE(column, expected);
        QCOMPARE(At(image, 4, 8), RGBColor(0, 255, 0));
    }

    // Width 2 at the bottom of an image 6 high gives two rows: 4 is the inner ring and 5 the outer
    // one. x = 15 lies past the fade at the start, so it shows each ring at full strength.
    void shadowRingsFadeOutward()
    {
        TPanelFrame frame;
        frame.SetLines(flBottom);
        frame.SetKind(fkShadow);
        frame.SetWidth(2);
        frame.SetColor(clBlack);
        const QImage image = PaintFrame(frame, 20, 6, clWhite);
        // The outer ring is half way to the background; the inner one full.
        QCOMPARE(At(image, 15, 5), BlendColors(clWhite, clBlack, 1, 2));
        QCOMPARE(At(image, 15, 4), clBlack);
        // The outer ring starts one pixel later than the inner one.
        QCOMPARE(At(image, 1, 5), clWhite);
        QCOMPARE(At(image, 0, 4), clWhite);
    }

    void emptyFrameDrawsNothingAndRestoresTheBrush()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.SetBrushStyle(bsSolid);
        canvas.SetBrushColor(clYellow);
        TPanelFrame frame;
        // There are two ways to have nothing to draw: lines without width, then width without
        // lines. Both must leave the pixels and the brush alone.
        frame.SetWidth(0);
        frame.SetLines(flLeft | flTop);
        frame.Paint({0, 0, 8, 8}, canvas, clRed);
        frame.SetWidth(2);
        frame.SetLines(0);
        frame.Paint({0, 0, 8, 8}, canvas, clRed);
        painter.end();
        QCOMPARE(image.pixel(0, 0), QColor(Qt::green).rgb());
        QCOMPARE(canvas.BrushStyle(), bsSolid);
        QCOMPARE(canvas.BrushColor(), clYellow);
    }

    void panelKeepsChildrenInsideTheFrame()
    {
        TFramedPanel panel;
        panel.resize(100, 60);
        panel.Frame().SetWidth(3);
        panel.Frame().SetLines(flLeft | flTop);
        // The panel follows its frame by itself: changing the lines moves the contents margins
        // with no further call on the panel. QMargins takes left, top, right, bottom.
        QCOMPARE(panel.contentsMargins(), QMargins(3, 3, 0, 0));
        QCOMPARE(panel.ClientRect(), (TRect{3, 3, 100, 60}));
        panel.Frame().SetLines(flRight | flBottom);
        QCOMPARE(panel.contentsMargins(), QMargins(0, 0, 3, 3));
        QCOMPARE(panel.Color(), clBtnFace);
        QCOMPARE(panel.Alignment(), taCenter);
    }

    // On a panel 100 by 60 with width 3, x = 2 is in the left band (0 to 2) and x = 97 in the
    // right one (97 to 99). The bands stop short of the corners: y = 1 misses, and so does y = 56,
    // though the last three rows are 57 to 59.
    void simpleResizeBands_data()
    {
        QTest::addColumn<bool>("simpleResize");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("hit");
        const int both = flLeft | flRight;
        QTest::newRow("left band") << true << both << QPoint(2, 30) << int(TFramedPanel::fhLeft);
        QTest::newRow("right band") << true << both << QPoint(97, 30) << int(TFramedPanel::fhRight);
        QTest::newRow("inside") << true << both << QPoint(50, 30) << int(TFramedPanel::fhNone);
        QTest::newRow("above the band") << true << both << QPoint(2, 1) << int(TFramedPanel::fhNone);
        QTest::newRow("below the band") << true << both << QPoint(2, 56) << int(TFramedPanel::fhNone);
        QTest::newRow("no left line") << true << int(flRight) << QPoint(2, 30) << int(TFramedPanel::fhNone);
        QTest::newRow("switched off") << false << both << QPoint(2, 30) << int(TFramedPanel::fhNone);
    }
    void simpleResizeBands()
    {
        QFETCH(bool, simpleResize);
        QFETCH(int, lines);
        QFETCH(QPoint, point);
        QFETCH(int, hit);
        TFramedPanel panel;
        panel.resize(100, 60);
        panel.Frame().SetWidth(3);
        panel.Frame().SetLines(TFrameLines(lines));
        panel.SetSimpleResize(simpleResize);
        QCOMPARE(int(panel.FrameHitTest(point)), hit);
    }

    void draggingTheRightLineResizes()
    {
        QWidget parent;
        parent.resize(300, 200);
        auto* panel = new TFramedPanel(&parent);
        panel->setGeometry(10, 10, 100, 60);
        panel->Frame().SetWidth(4);
        panel->Frame().SetLines(flLeft | flRight);
        panel->SetSimpleResize(true);
        // The press at x = 98 is on the right line, 96 to 99 at width 4. The move goes 30 pixels
        // to the right, so the width grows from 100 to 130 while the left edge stays at 10.
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(98, 30));
        QMouseEvent move(QEvent::MouseMove, QPointF(128, 30), panel->mapToGlobal(QPointF(128, 30)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(128, 30));
        QCOMPARE(panel->geometry(), QRect(10, 10, 130, 60));
    }

    void hoverHandlersRunAndTheirErrorsAreSwallowed()
    {
        TFramedPanel panel;
        int entered = 0, left = 0;
        panel.OnMouseEnter = [&] {
            ++entered;
            // Qt does not support exceptions passing out of event handlers, so the panel has to
            // catch this one. entered is raised before the throw and so still shows that the
            // handler ran.
            throw std::runtime_error("handler");
        };
        panel.OnMouseLeave = [&] { ++left; };
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&panel, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&panel, &leave);
        QCOMPARE(entered, 1);
        QCOMPARE(left, 1);
    }

    void tipIndentsByTheImageListWithoutAPicture()
    {
        TImageList list(40, 20);
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        list.Add(red);
        TNorvaTipPanel tip;
        tip.resize(200, 40);
        tip.SetCaption("Tip");
        tip.SetImages(&list);
        auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60; };

        QImage image = tip.grab().toImage();
        QVERIFY(!HasPixel(image, image.rect(), isRed));
        // Without an image index no picture is drawn, but its space is kept: the list's 40 pixels
        // plus 2, so x = 0 to 41 stays free and the text begins from 42.
        QVERIFY(!HasPixel(image, QRect(0, 0, 42, 40), Ink));
        QVERIFY(HasPixel(image, QRect(42, 0, 40, 40), Ink));

        tip.SetImageIndex(0);
        image = tip.grab().toImage();
        QVERIFY(HasPixel(image, QRect(0, 10, 40, 20), isRed));
    }

    void tipBulbFollowsTheEnabledState()
    {
        TNorvaTipPanel tip;
        tip.resize(200, 40);
        // The bulb is recognised by its yellow, much red and green with little blue. It must be
        // absent while the tip is disabled and once the tip has a picture of its own.
        auto yellow = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 150 && qBlue(p) < 100; };
        tip.setEnabled(false);
        QVERIFY(!HasPixel(tip.grab().toImage(), QRect(0, 0, 32, 40), yellow));
        tip.setEnabled(true);
        QVERIFY(HasPixel(tip.grab().toImage(), QRect(0, 0, 32, 40), yellow));

        // An own picture replaces the bulb.
        QImage blue(16, 16, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        tip.SetImage(blue);
        QVERIFY(tip.ImageAssigned());
        const QImage image = tip.grab().toImage();
        QVERIFY(!HasPixel(image, image.rect(), yellow));
        QCOMPARE(image.pixel(8, 20), QColor(Qt::blue).rgb());
    }

    // The tip does not own the list it is given and must drop its pointer when the list is
    // destroyed; otherwise the grab below would paint from freed memory.
    void tipForgetsADestroyedImageList()
    {
        TNorvaTipPanel tip;
        auto* list = new TImageList(16, 16);
        tip.SetImages(list);
        delete list;
        QCOMPARE(tip.Images(), nullptr);
        tip.resize(100, 40);
        QVERIFY(!tip.grab().isNull());
    }

    // The Paths page's tips: grey text with the size in clWindowText, on
    // panels whose colours change after the text colour was set.
    void tipFontColourOutlivesColourChanges_data()
    {
        QTest::addColumn<bool>("parentColor");
        QTest::newRow("own background") << false;
        QTest::newRow("parent's background") << true;
    }

    void tipFontColourOutlivesColourChanges()
    {
        QFETCH(bool, parentColor);
        QWidget page;
        page.resize(300, 60);
        auto* tip = new TNorvaTipPanel(&page);
        tip->setGeometry(0, 0, 300, 60);
        // Heavy letters have strokes wide enough to hold pixels in the pure text colour; thin ones
        // might leave only blended edge pixels, which the exact comparison below would miss.
        tip->setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Black));
        tip->SetNoImage(true);
        tip->SetWebStyle(true);
        tip->SetCaption(QStringLiteral("Нужно <color=clWindowText>ЖЖЖ</color> места"));
        tip->setEnabled(false);
        // The order matters: the font colour is set first and must survive both background changes
        // after it. The clWindowText from the tag must show too, although the tip is disabled.
        tip->SetFontColor(clGrayText);
        tip->SetColor(clWindow);
        tip->SetParentColor(parentColor);
        QCOMPARE(tip->FontColor(), clGrayText);

        const QImage image = tip->grab().toImage();
        auto exactly = [](TColor color) { return [rgb = ToQColor(color).rgb()](QRgb p) { return p == rgb; }; };
        // The bar sits left of x = 8; only text from there on.
        const QRect text(8, 0, 292, 60);
        QVERIFY(HasPixel(image, text, exactly(clGrayText)));
        QVERIFY(HasPixel(image, text, exactly(clWindowText)));
    }

    void tipWithoutImageShowsABar()
    {
        TNorvaTipPanel tip;
        tip.resize(200, 40);
        tip.SetNoImage(true);
        tip.SetCaption("Tip");
        tip.setEnabled(false);
        const QImage image = tip.grab().toImage();
        const QRgb gray = qRgb(0x6D, 0x6D, 0x6D);
        QCOMPARE(image.pixel(5, 20), gray);
        QCOMPARE(image.pixel(6, 20), gray);
        // The bar is two pixels wide, x = 5 and 6, and does not reach up to row 2.
        QVERIFY(image.pixel(7, 20) != gray);
        QVERIFY(image.pixel(5, 2) != gray);
        // The text starts right of the bar.
        QVERIFY(HasPixel(image, QRect(14, 0, 30, 40), Ink));
        // The disabled grey is itself dark enough to count as ink, so this search starts at x = 8,
        // past the bar, and ends at 12.
        QVERIFY(!HasPixel(image, QRect(8, 0, 5, 40), Ink));
    }
};

QTEST_MAIN(PanelFramesTest)
#include "PanelFramesTest.moc"
