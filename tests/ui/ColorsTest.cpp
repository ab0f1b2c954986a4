/*
 * Checks the colour functions against fixed expected values, so that a change in rounding or byte
 * order shows at once. A plain colour is an int with blue, green and red from the high byte down,
 * while a system colour such as clWindow, $80000005, stands for a palette entry and is resolved
 * first. Each data slot feeds its rows to the test slot of the same name. The slots that resolve
 * system colours rely on the palette set in initTestCase.
 */
#include "ui/Colors.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

using namespace norva;

// Worked values of the colour arithmetic. The palette is fixed so that
// system colours resolve to known values.
class ColorsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QPalette palette;
        // Three different channels, so that a swap of red and blue cannot pass unseen: this face
        // resolves to 0xD0E0F0.
        palette.setColor(QPalette::Button, QColor(0xF0, 0xE0, 0xD0));
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
        palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        // clGrayText is read from the disabled group's text colour, so the group has to be named
        // here.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
        QApplication::setPalette(palette);
    }

    void mulDivRoundsHalfAwayFromZero_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("expected");
        QTest::newRow("exact") << 10 << 6 << 3 << 20;
        QTest::newRow("half up") << 5 << 1 << 2 << 3;
        QTest::newRow("below half") << 4 << 1 << 3 << 1;
        // -2.5 goes to -3, away from zero; rounding halves upwards would give -2.
        QTest::newRow("negative half") << -5 << 1 << 2 << -3;
        QTest::newRow("negative divisor") << 5 << 1 << -2 << -3;
        // -1 is the answer for failure, the same number a valid division could give.
        QTest::newRow("zero divisor") << 7 << 3 << 0 << -1;
        // The product, 6000000000, does not fit 32 bits though the quotient does, so the
        // multiplication must be done wider.
        QTest::newRow("64-bit product") << 2000000000 << 3 << 4 << 1500000000;
        // Here the quotient itself, 8000000000, is too large for an int, which also answers -1.
        QTest::newRow("overflow") << 2000000000 << 4 << 1 << -1;
    }
    void mulDivRoundsHalfAwayFromZero()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, expected);
        QCOMPARE(MulDiv(a, b, c), expected);
    }

    void shadeColor_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("expected");
        QTest::newRow("128 keeps") << 0x123456 << 128 << 0x123456;
        // Even the factor that changes nothing turns a system colour into its plain value.
        QTest::newRow("128 resolves") << int(clBtnFace) << 128 << 0xD0E0F0;
        // Below 128 a channel is scaled by factor / 128 and cut off: 255 * 64 / 128 = 127.5 gives
        // 0x7F.
        QTest::newRow("darken red") << 0x0000FF << 64 << 0x00007F;
        // Above 128 a channel moves towards 255 by (factor - 128) / 128 of what is left: 255 * 64
        // / 128 again gives 0x7F.
        QTest::newRow("lighten black") << 0x000000 << 192 << 0x7F7F7F;
        // The largest factor stops short of white: 255 * 127 / 128 = 253, which is 0xFD.
        QTest::newRow("255 nearly white") << 0x000000 << 255 << 0xFDFDFD;
        QTest::newRow("0 is black") << 0xFFFFFF << 0 << 0x000000;
        // The system colour's mark must not leak into the result: 0xD7 halves to 0x6B and 0x78 to
        // 0x3C, with the top byte zero.
        QTest::newRow("fourth byte dropped") << int(clHighlight) << 64 << 0x6B3C00;
    }
    void shadeColor()
    {
        QFETCH(int, color);
        QFETCH(int, factor);
        QFETCH(int, expected);
        QCOMPARE(ShadeColor(color, static_cast<std::uint8_t>(factor)), expected);
    }

    void mixingAndBlending()
    {
        // The second colour weighs double, so the order matters: (255 + 2 * 0 + 1) div 3 = 85, or
        // 0x55, and 170 the other way round.
        QCOMPARE(MixColors(clWhite, clBlack), 0x555555);
        QCOMPARE(MixColors(clBlack, clWhite), 0xAAAAAA);
        // -1 stands for the button face.
        QCOMPARE(MixColors(clBlack, -1), MixColors(clBlack, ResolveColor(clBtnFace)));
        // The disabled look of a red tag on white: (c + 2 * 255 + 1) div 3.
        QCOMPARE(MixColors(clRed, clWhite), RGBColor(255, 170, 170));
        QCOMPARE(AverageColors(clWhite, clBlack), 0x7F7F7F);
        // Halves are cut off in each channel: green 255 / 2 gives 0x7F and blue 0xE1 / 2 gives
        // 0x70.
        QCOMPARE(AverageColors(0x0000FF, clInfoBk), RGBColor(0xFF, 0x7F, 0x70));
        // The fraction is the second colour's share, rounded to nearest: 255 * 1 / 4 = 63.75 gives
        // 64, or 0x40.
        QCOMPARE(BlendColors(clBlack, clWhite, 1, 4), 0x404040);
        QCOMPARE(BlendColors(clWhite, clBlack, 3, 4), 0x404040);
        QCOMPARE(BlendColors(0x102030, 0x102030, 2, 3), 0x102030);
        QCOMPARE(HighlightShade(), ShadeColor(ResolveColor(clHighlight), 184));
    }

    void hlsRoundTrip_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("l");
        QTest::addColumn<int>("s");
        // Greys have no hue of their own; 160 is the fixed answer. Blue has hue 160 too, so
        // saturation 0 is what tells a grey.
        QTest::newRow("black") << int(clBlack) << 160 << 0 << 0;
        QTest::newRow("white") << int(clWhite) << 160 << 240 << 0;
        // The scale ends at 240, not 255: 128 * 240 / 255 is about 120.5 and reads 120.
        QTest::newRow("grey") << int(clGray) << 160 << 120 << 0;
        QTest::newRow("red") << int(clRed) << 0 << 120 << 240;
        QTest::newRow("lime") << int(clLime) << 80 << 120 << 240;
        QTest::newRow("blue") << int(clBlue) << 160 << 120 << 240;
        QTest::newRow("navy") << int(clNavy) << 160 << 60 << 240;
        QTest::newRow("fuchsia") << int(clFuchsia) << 200 << 120 << 240;
    }
    void hlsRoundTrip()
    {
        QFETCH(int, color);
        QFETCH(int, h);
        QFETCH(int, l);
        QFETCH(int, s);
        const THLS hls = ColorToHLS(color);
        QCOMPARE(hls, (THLS{h, l, s}));
        // The way back rounds each channel on its own and may be one off.
        const TColor back = HLSToColor(h, l, s);
        QVERIFY(std::abs(RedOf(back) - RedOf(color)) <= 1);
        QVERIFY(std::abs(GreenOf(back) - GreenOf(color)) <= 1);
        QVERIFY(std::abs(BlueOf(back) - BlueOf(color)) <= 1);
    }

    void hlsConversionIsStableForAllGreys()
    {
        // 256 greys share 241 luminance steps, so some must fall together and cannot all come back
        // exactly.
        for (int v = 0; v <= 255; ++v) {
            const THLS hls = ColorToHLS(RGBColor(v, v, v));
            QCOMPARE(hls.H, 160);
            QCOMPARE(hls.S, 0);
            const TColor back = HLSToColor(hls.H, hls.L, hls.S);
            QVERIFY2(std::abs(RedOf(back) - v) <= 1, qPrintable(QString::number(v)));
        }
    }

    void adjustLuminance()
    {
        QCOMPARE(ColorToHLS(AdjustLuminance(0x2080C0, 100)).L, 240);
        // Full luminance is white whatever the hue was.
        QCOMPARE(AdjustLuminance(0x2080C0, 100), clWhite);
        // One step is left for rounding on the way through RGB and back.
        QVERIFY(ColorToHLS(AdjustLuminance(0x2080C0, -100)).L <= 1);
        const THLS before = ColorToHLS(0x2080C0);
        const THLS after = ColorToHLS(AdjustLuminance(0x2080C0, 50));
        // A positive percentage covers that part of the distance to 240: from 105, 50 percent of
        // 135 is 67.5, rounded to 68, which gives 173.
        QCOMPARE(after.L, before.L + MulDiv(240 - before.L, 50, 100));
        QVERIFY(std::abs(after.H - before.H) <= 1);
    }

    void colorNamesAndTextForms()
    {
        QCOMPARE(ColorFromName(u"clNavy"), std::optional<TColor>(clNavy));
        QCOMPARE(ColorFromName(u"CLNAVY"), std::optional<TColor>(clNavy));
        QCOMPARE(ColorFromName(u"clinfobk"), std::optional<TColor>(clInfoBk));
        // clNone is a name with a value, unlike an unknown or empty name, which answers nullopt.
        QCOMPARE(ColorFromName(u"clNone"), std::optional<TColor>(clNone));
        QCOMPARE(ColorFromName(u"clOrange"), std::nullopt);
        QCOMPARE(ColorFromName(u""), std::nullopt);
        QCOMPARE(ColorToString(clNavy), QStringLiteral("clNavy"));
        QCOMPARE(ColorToString(cl3DDkShadow), QStringLiteral("cl3DDkShadow"));
        // Without a name the text is a dollar sign and eight hex digits in the int's own order, so
        // red comes last.
        QCOMPARE(ColorToString(0x0A0B0C), QStringLiteral("$000A0B0C"));
        QCOMPARE(ColorToString(RGBColor(255, 170, 170)), QStringLiteral("$00AAAAFF"));
        QCOMPARE(ColorToString(-1), QStringLiteral("$FFFFFFFF"));
    }

    void parseInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "255" << true << 255;
        // Blanks are accepted in front but not at the end, as the row with the trailing blank
        // shows.
        QTest::newRow("blanks and sign") << "  -12" << true << -12;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("dollar hex") << "$0000FF" << true << 0xFF;
        QTest::newRow("x hex") << "x1F" << true << 0x1F;
        QTest::newRow("X hex") << "XfF" << true << 0xFF;
        // Hex may fill all 32 bits and is then read as a negative int, which lets system colours
        // be written as numbers.
        QTest::newRow("0x hex") << "0x80000005" << true << int(clWindow);
        QTest::newRow("0X hex") << "0XFFFFFFFF" << true << -1;
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("int min") << "-2147483648" << true << std::numeric_limits<int>::min();
        // Decimal gets no such wrap: one above the largest int is refused, while the smallest int
        // is still accepted.
        QTest::newRow("decimal overflow") << "2147483648" << false << 0;
        QTest::newRow("hex overflow") << "$100000000" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("prefix only") << "$" << false << 0;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("hex digit in decimal") << "12a" << false << 0;
        QTest::newRow("name") << "red" << false << 0;
    }
    void parseInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto parsed = ParseInteger(text);
        QCOMPARE(parsed.has_value(), valid);
        // A refused text leaves the optional empty, so it must not be read; the value in such rows
        // is a filler.
        if (valid) QCOMPARE(*parsed, value);
    }

    void systemColorsFollowThePalette()
    {
        QCOMPARE(ResolveColor(clBtnFace), RGBColor(0xF0, 0xE0, 0xD0));
        QCOMPARE(ResolveColor(clHighlight), RGBColor(0x00, 0x78, 0xD7));
        QCOMPARE(ResolveColor(clInfoBk), RGBColor(0xFF, 0xFF, 0xE1));
        QCOMPARE(ResolveColor(clGrayText), RGBColor(0x6D, 0x6D, 0x6D));
        // An index with no system colour behind it falls back to black.
        QCOMPARE(ResolveColor(SystemColor(200)), clBlack);
        // clNone is no palette entry and passes unchanged; as a QColor it becomes fully
        // transparent.
        QCOMPARE(ResolveColor(clNone), clNone);
        QCOMPARE(ResolveColor(0x123456), 0x123456);
        QCOMPARE(ToQColor(clNone).alpha(), 0);
        QCOMPARE(ToQColor(clRed), QColor(255, 0, 0));
    }
};

QTEST_MAIN(ColorsTest)
#include "ColorsTest.moc"
