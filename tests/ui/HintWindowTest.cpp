/*
 * Checks the hint window from four sides: which marker pair it picks for a text, whether a key cap
 * is painted, how long texts wrap, and whether tooltip events reach it once it is installed.
 * Painting is checked on a picture of the window by counting pixels of one exact colour. The last
 * test goes through the application's event handling instead of calling the window directly.
 */
#include "ui/HintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QtTest>

using namespace norva;

namespace {

// Matches the colour exactly, so smoothed edges don't count. Both sides must have full alpha,
// which the RGB32 format chosen in Render ensures for the image.
int CountPixels(const QImage& image, TColor color)
{
    const QRgb wanted = ToQColor(color).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted;
    return count;
}

// Font and size are set explicitly so that the default application font doesn't decide the
// picture. The image is a copy, so it outlives the local window.
QImage Render(const QString& text, int maxWidth = 400)
{
    TMlHintWindow window;
    window.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    window.ActivateHint(text, maxWidth);
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class HintWindowTest : public QObject {
    Q_OBJECT

private slots:
    void markerChoice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("open");
        QTest::newRow("brackets") << "Клавиша [F1]" << QChar(u'[');
        // Brackets win by rank, not by position: the apostrophes come first in this text.
        QTest::newRow("brackets before apostrophes") << "'a' и [b]" << QChar(u'[');
        QTest::newRow("apostrophes") << "Кнопка 'Далее'" << QChar(u'\'');
        QTest::newRow("parentheses") << "Кнопка (Далее)" << QChar(u'(');
        // An opening bracket without its partner doesn't count. The apostrophe is the answer for
        // lack of a better pair, as in the row without markers.
        QTest::newRow("unpaired bracket falls back") << "a [b" << QChar(u'\'');
        QTest::newRow("no markers") << "Просто текст" << QChar(u'\'');
    }

    void markerChoice()
    {
        QFETCH(QString, text);
        QFETCH(QChar, open);
        QCOMPARE(TMlHintWindow::ChooseMarkers(text).Open, open);
    }

    void keyCapColourMixesTooltipAndButtonFace()
    {
        // clInfoBk goes in twice and clBtnFace once, so the two can't be swapped in this
        // expression.
        QCOMPARE(TMlHintWindow::KeyCapColor(), AverageColors(clInfoBk, AverageColors(clInfoBk, clBtnFace)));
    }

    void keyCapDrawnOnlyForAMarkedPart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("boxed");
        QTest::newRow("bracketed key") << "Нажмите [Enter] для продолжения" << true;
        QTest::newRow("quoted key") << "Нажмите 'Enter'" << true;
        QTest::newRow("single apostrophe") << "Don't panic" << false;
        QTest::newRow("plain") << "Нажмите клавишу" << false;
    }

    void keyCapDrawnOnlyForAMarkedPart()
    {
        QFETCH(QString, text);
        QFETCH(bool, boxed);
        const QImage image = Render(text);
        // Looks for the shaded cap colour. Up to ten matching pixels still count as no box, so a
        // few chance matches in the text don't matter.
        QCOMPARE(CountPixels(image, ShadeColor(TMlHintWindow::KeyCapColor(), 96)) > 10, boxed);
    }

    void longHintWraps()
    {
        TMlHintWindow window;
        const QString text = QStringLiteral("Путь к папке общего раздела [F4] задаётся здесь; "
                                            "его можно выбрать кнопкой справа от поля ввода.");
        const QSize one = window.CalcHintSize(QStringLiteral("Путь"), 200);
        const QSize size = window.CalcHintSize(text, 200);
        // The 200 limits the text; the window may be up to 8 pixels wider.
        QVERIFY(size.width() <= 200 + 8);
        // The one-line hint less 4 pixels stands for the height of a line. If it were 20 high,
        // three lines would need at least 48.
        QVERIFY(size.height() >= 3 * (one.height() - 4));
    }

    void tooltipsShowInHintWindow()
    {
        InstallHintWindow();
        QWidget host;
        host.resize(200, 100);
        auto* tipped = new QWidget(&host);
        tipped->setGeometry(0, 0, 100, 50);
        tipped->setToolTip(QStringLiteral("Выбор [папки]"));
        auto* plain = new QWidget(tipped);
        plain->setGeometry(0, 0, 20, 20);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // A widget without a tooltip of its own shows its parent's.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), plain->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(plain, &event);
        TMlHintWindow* window = nullptr;
        // Hidden hint windows are passed over; just a visible one proves that the event was
        // handled.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* hint = qobject_cast<TMlHintWindow*>(widget); hint && hint->isVisible())
                window = hint;
        QVERIFY(window);
        QCOMPARE(window->HintText(), QStringLiteral("Выбор [папки]"));

        QTest::mouseClick(&host, Qt::LeftButton);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(HintWindowTest)
#include "HintWindowTest.moc"
