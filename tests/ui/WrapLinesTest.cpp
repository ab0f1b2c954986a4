#include "ui/MarkupText.h"
#include "ui/WrapLines.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace norva;

class WrapLinesTest : public QObject {
    Q_OBJECT

private:
    // Width of a text as the wrapping measures it.
    int Width(const QString& text, const TMarginParams* params = nullptr)
    {
        TRect r{0, 0, 100000, 0};
        DrawPlainTextEx(*canvas_, text, r, params, DT_CALCRECT | DT_SINGLELINE);
        return r.Width();
    }

private slots:
    void init()
    {
        image_ = QImage(10, 10, QImage::Format_RGB32);
        painter_ = std::make_unique<QPainter>(&image_);
        canvas_ = std::make_unique<TCanvas>(*painter_);
        canvas_->AssignFont(QFont(QStringLiteral("DejaVu Sans"), 9), clBlack);
    }

    void cleanup()
    {
        canvas_.reset();
        painter_.reset();
    }

    void wraps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widthOf");  // the maximum width is this text's width (+ extra)
        QTest::addColumn<int>("extra");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << "aa bb cc" << "aa bb cc" << 0 << QStringList{"aa bb cc"};
        QTest::newRow("breaks at the space") << "aa bb cc" << "aa bb" << 0 << QStringList{"aa bb", "cc"};
        QTest::newRow("one pixel short") << "aa bb cc" << "aa bb" << -1 << QStringList{"aa", "bb", "cc"};
        QTest::newRow("wide word alone") << "a Установка b" << "a" << 0 << QStringList{"a", "Установка", "b"};
        QTest::newRow("CR LF is a blank") << "aa\r\nbb" << "aa bb" << 0 << QStringList{"aa bb"};
        QTest::newRow("LF inside a word is dropped") << "a\nb" << "ab" << 0 << QStringList{"ab"};
        QTest::newRow("blanks around") << "  aa   bb \t" << "aa bb" << 0 << QStringList{"aa bb"};
        QTest::newRow("only blanks") << " \r\n " << "x" << 0 << QStringList{};
        QTest::newRow("empty") << "" << "x" << 0 << QStringList{};
    }

    void wraps()
    {
        QFETCH(QString, text);
        QFETCH(QString, widthOf);
        QFETCH(int, extra);
        QFETCH(QStringList, lines);
        QCOMPARE(WrapLines(*canvas_, text, nullptr, Width(widthOf) + extra), lines);
    }

    void marginsCountForTheFirstWordOnly()
    {
        TMarginParams params;
        params.LeftMargin = 10;
        // "aa" with its margin fits in the width of "aa bb"; the rest of the
        // line is measured without margins and fits as well.
        QCOMPARE(WrapLines(*canvas_, QStringLiteral("aa bb"), &params, Width(QStringLiteral("aa bb"))),
                 QStringList{QStringLiteral("aa bb")});
        // A first word that only the margin pushes past the width still stays.
        QCOMPARE(WrapLines(*canvas_, QStringLiteral("aa"), &params, Width(QStringLiteral("aa"))),
                 QStringList{QStringLiteral("aa")});
    }

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TCanvas> canvas_;
};

QTEST_MAIN(WrapLinesTest)
#include "WrapLinesTest.moc"
