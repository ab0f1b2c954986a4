/*
 * Checks TDrawLabel and TTitleLabel through their properties, through pixels of grabbed pictures,
 * and through enter, leave and click events. initTestCase sets an application palette before the
 * other slots run, because many of them compare exact colours. Every test builds its own labels;
 * what they share is that palette and the position of the mouse cursor. Hover tests send enter and
 * leave events directly, while the click test also moves the real cursor, since the look after a
 * click depends on where it stands.
 */
#include "ui/DrawLabels.h"
#include "ui/MarkupLayout.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QTest>

#include <stdexcept>

using namespace norva;

namespace {

// Exact match only, so text has to be drawn with strokes wide enough to hold unblended pixels;
// BigFont() serves that.
bool HasPixel(const QImage& image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) return true;
    return false;
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    int Count = 0;
    // Returning false lets the event go on to the label, so counting does not stop it from
    // painting.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++Count;
        return false;
    }
};

// The size is in pixels, so the glyphs do not change with the screen's resolution setting.
QFont BigFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    return font;
}

} // namespace

class DrawLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
        // This is the grey that disabledLabelFadesTagColours expects for plain text on a disabled
        // label.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
        QApplication::setPalette(palette);
    }

    void defaults()
    {
        TDrawLabel label;
        QCOMPARE(label.size(), QSize(65, 17));
        QCOMPARE(label.Layout(), tlCenter);
        QVERIFY(label.Centered());
        QVERIFY(label.WordWrap());
        QCOMPARE(label.Alignment(), taLeftJustify);
        // No frame lines are on by default.
        QCOMPARE(label.Frame().Lines(), TFrameLines(0));
        QVERIFY(label.ParentColor());
        TTitleLabel title;
        QCOMPARE(title.size(), QSize(130, 21));
        QVERIFY(title.font().bold());
        QCOMPARE(title.font().pointSize(), 12);
        QVERIFY(title.Centered());
    }

    // A negative margin is stored as 0: -5 reads back as 0, while 7 stays 7.
    void marginsAreNeverNegative()
    {
        TDrawLabel label;
        label.SetMargins(-5);
        QCOMPARE(label.Margins(), 0);
        label.SetMargins(7);
        QCOMPARE(label.Margins(), 7);
    }

    // Centered is no separate state but another view of Layout: it is true exactly for tlCenter.
    // Turning it on sets the centre from any layout; turning it off changes only a centred label,
    // to the top, so bottom survives.
    void centeredFollowsTheLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("centered");
        QTest::addColumn<int>("result");
        QTest::newRow("bottom stays bottom") << int(tlBottom) << false << int(tlBottom);
        QTest::newRow("centre to top") << int(tlCenter) << false << int(tlTop);
        QTest::newRow("top to centre") << int(tlTop) << true << int(tlCenter);
        QTest::newRow("bottom to centre") << int(tlBottom) << true << int(tlCenter);
    }
    void centeredFollowsTheLayout()
    {
        QFETCH(int, layout);
        QFETCH(bool, centered);
        QFETCH(int, result);
        TDrawLabel label;
        label.SetLayout(TTextLayout(layout));
        label.SetCentered(centered);
        QCOMPARE(int(label.Layout()), result);
        QCOMPARE(label.Centered(), result == tlCenter);
    }

    void captionFlags_data()
    {
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("flags");
        // Left alignment adds no flag of its own, just as top layout adds none in the next row.
        // Wrapping chooses between DT_WORDBREAK and the pair DT_SINGLELINE and DT_END_ELLIPSIS.
        QTest::newRow("wrapped, left, centre") << true << int(taLeftJustify) << int(tlCenter)
                                               << int(DT_WORDBREAK | DT_VCENTER);
        QTest::newRow("one line, right, top") << false << int(taRightJustify) << int(tlTop)
                                              << int(DT_SINGLELINE | DT_END_ELLIPSIS | DT_RIGHT);
        QTest::newRow("wrapped, centre, bottom") << true << int(taCenter) << int(tlBottom)
                                                 << int(DT_WORDBREAK | DT_CENTER | DT_BOTTOM);
    }
    void captionFlags()
    {
        QFETCH(bool, wordWrap);
        QFETCH(int, alignment);
        QFETCH(int, layout);
        QFETCH(int, flags);
        TDrawLabel label;
        label.SetWordWrap(wordWrap);
        label.SetAlignment(TAlignment(alignment));
        label.SetLayout(TTextLayout(layout));
        QCOMPARE(int(label.CaptionFlags()), flags);
    }

    void disabledLabelFadesTagColours()
    {
        TDrawLabel label;
        label.resize(200, 30);
        label.setFont(BigFont());
        label.SetColor(clWhite);
        // Tagged and plain text stand in one caption, because a disabled label treats them
        // differently: the tag's colour is faded, the plain text turns grey.
        label.SetCaption("<color=clRed>MMM</color> MMM");
        const QImage enabled = label.grab().toImage();
        QVERIFY(HasPixel(enabled, qRgb(255, 0, 0)));
        QVERIFY(HasPixel(enabled, qRgb(0, 0, 0)));

        // With 255 as the white background, a channel of 255 gives 766 div 3 = 255 and a channel
        // of 0 gives 511 div 3 = 170, so red turns into (255, 170, 170).
        label.setEnabled(false);
        const QImage disabled = label.grab().toImage();
        // (c + 2 * 255 + 1) div 3 per channel: pink; plain text in clGrayText.
        QVERIFY(HasPixel(disabled, qRgb(255, 170, 170)));
        QVERIFY(HasPixel(disabled, qRgb(0x6D, 0x6D, 0x6D)));
        QVERIFY(!HasPixel(disabled, qRgb(255, 0, 0)));
        QVERIFY(!HasPixel(disabled, qRgb(0, 0, 0)));
    }

    void transparentLabelShowsItsParent()
    {
        QWidget parent;
        parent.resize(100, 40);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::red);
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        auto* label = new TDrawLabel(&parent);
        label->setGeometry(0, 0, 100, 40);
        label->SetColor(clBlue);
        // The label covers the whole parent and has no caption, so pixel (1, 1) shows the parent
        // only when the label paints no background.
        QCOMPARE(parent.grab().toImage().pixel(1, 1), QColor(Qt::blue).rgb());
        label->SetTransparent(true);
        QCOMPARE(parent.grab().toImage().pixel(1, 1), QColor(Qt::red).rgb());
        // A label that takes its parent's colour paints that colour.
        label->SetTransparent(false);
        // Color() is checked as well as the pixel, since a red pixel alone could also be the
        // parent showing through.
        label->SetParentColor(true);
        QCOMPARE(label->Color(), clRed);
        QCOMPARE(parent.grab().toImage().pixel(1, 1), QColor(Qt::red).rgb());
    }

    void webStyleHover_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    // A disabled label still changes colour and still calls its handlers on hover; only the
    // underline is kept for enabled ones.
    void webStyleHover()
    {
        QFETCH(bool, enabled);
        TDrawLabel label;
        label.SetWebStyle(true);
        label.setEnabled(enabled);
        label.SetFontColor(clNavy);
        int entered = 0, exited = 0;
        // The label has to contain this exception: if it left sendEvent, the slot would end before
        // the checks. The hover look must be in place in spite of it.
        label.OnMouseEnter = [&] {
            ++entered;
            throw std::runtime_error("handler");
        };
        label.OnMouseExit = [&] { ++exited; };

        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&label, &enter);
        QCOMPARE(label.FontColor(), clActiveCaption);
        QCOMPARE(label.CaptionFont().underline(), enabled);
        QCOMPARE(entered, 1);

        QEvent leave(QEvent::Leave);
        // Leaving brings back clNavy, the colour set before the hover, and not some default
        // colour.
        QApplication::sendEvent(&label, &leave);
        QCOMPARE(label.FontColor(), clNavy);
        QVERIFY(!label.CaptionFont().underline());
        QCOMPARE(exited, 1);
    }

    // Without WebStyle the same enter event must change neither colour nor underline.
    void hoverWithoutWebStyleKeepsTheLook()
    {
        TDrawLabel label;
        const TColor before = label.FontColor();
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&label, &enter);
        QCOMPARE(label.FontColor(), before);
        QVERIFY(!label.CaptionFont().underline());
    }

    void clickUndoesTheHoverWhileTheHandlerRuns()
    {
        QWidget window;
        window.resize(200, 100);
        auto* label = new TDrawLabel(&window);
        label->setGeometry(10, 10, 100, 20);
        label->SetWebStyle(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(label, &enter);
        QCOMPARE(label->FontColor(), clActiveCaption);

        // Starts as clNone, and the handler overwrites it with the colour it sees, so the check
        // afterwards tells what the label looked like during the click and not after it.
        TColor colourInHandler = clNone;
        int clicks = 0;
        label->OnClick = [&] {
            ++clicks;
            colourInHandler = label->FontColor();
        };
        // The cursor is still over the label afterwards: the hover look returns.
        QCursor::setPos(label->mapToGlobal(QPoint(5, 5)));
        // QTest delivers the click to the label without moving the cursor, which is why the cursor
        // is placed separately above.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 1);
        QVERIFY(colourInHandler != clActiveCaption);
        QCOMPARE(label->FontColor(), clActiveCaption);

        // A cursor that has left meanwhile leaves the plain look.
        QCursor::setPos(window.mapToGlobal(QPoint(190, 90)));
        // The click still lands on the label, but the cursor is at (190, 90), outside the label's
        // 100 x 20 box at (10, 10), so the hover look must not return.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 2);
        QVERIFY(label->FontColor() != clActiveCaption);
    }

    void captionChangeRepaintsAtOnce()
    {
        QWidget window;
        window.resize(200, 100);
        auto* label = new TDrawLabel(&window);
        label->setGeometry(10, 10, 100, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Handles the paint events left over from showing the window; otherwise the counter below
        // would count them too.
        QCoreApplication::processEvents();
        TPaintCounter counter;
        label->installEventFilter(&counter);
        label->SetCaption("one");
        // No events are processed between the call and this check, so a count of 1 means the label
        // painted inside SetCaption and did not merely schedule it.
        QCOMPARE(counter.Count, 1);
        // Setting the same caption again must not paint a second time.
        label->SetCaption("one");
        QCOMPARE(counter.Count, 1);
    }

    void titleLettersStandOnePixelCloser_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tightened");
        QTest::newRow("three letters") << "Abc" << 3;
        // Five characters but only three letters: the two spaces lose nothing. The last letter is
        // counted as well, which is why three letters lose 3 pixels and not 2.
        QTest::newRow("spaces keep their width") << "A b c" << 3;
        QTest::newRow("Cyrillic") << QString::fromUtf8("Тип") << 3;
        QTest::newRow("empty") << "" << 0;
    }
    void titleLettersStandOnePixelCloser()
    {
        QFETCH(QString, caption);
        QFETCH(int, tightened);
        TTitleLabel title;
        title.SetCaption(caption);
        int natural = 0;
        // Adds up single characters instead of measuring the whole string, so kerning between
        // pairs does not enter the sum.
        for (const QChar c : caption) natural += QFontMetrics(title.font()).horizontalAdvance(c);
        QCOMPARE(title.TextWidth(), natural - tightened);
    }

    void titleAlignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << int(taLeftJustify);
        QTest::newRow("right") << int(taRightJustify);
        QTest::newRow("centre") << int(taCenter);
    }
    void titleAlignment()
    {
        QFETCH(int, alignment);
        TTitleLabel title;
        title.resize(300, 30);
        title.SetColor(clWhite);
        title.SetCaption("IIII");
        title.SetAlignment(TAlignment(alignment));
        const QImage image = title.grab().toImage();
        // Finds the leftmost and rightmost columns with dark ink. Columns are scanned from left to
        // right, so `first` is set once and `last` ends on the rightmost; with no ink at all
        // `first` stays -1 and fails the check below.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qRed(image.pixel(x, y)) < 128) {
                    if (first < 0) first = x;
                    last = x;
                }
        const int total = title.TextWidth();
        // For a text 24 pixels wide the left edge would be 0 for left, 276 for right and 138 for
        // centre.
        const int expectedLeft = alignment == taLeftJustify ? 0 : alignment == taRightJustify ? 300 - total : (300 - total) / 2;
        // Ink starts within the first letter's side bearing.
        QVERIFY2(first >= expectedLeft && first <= expectedLeft + 4, qPrintable(QString::number(first)));
        // The ink must also end before the text's right edge, so the letters drawn take no more
        // room than TextWidth() reports.
        QVERIFY(last < expectedLeft + total);
    }
};

QTEST_MAIN(DrawLabelsTest)
#include "DrawLabelsTest.moc"
