#include "ui/Colors.h"
#include "ui/SetupPalette.h"

#include <QApplication>
#include <QtTest>

#include <cmath>

using namespace norva;

namespace {

// Relative luminance and contrast ratio as the web content accessibility
// guidelines define them: 1:1 for equal colours up to 21:1 for black on white.
double Luminance(const QColor& color)
{
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor PaletteColor(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return QApplication::palette().color(group, role);
}

} // namespace

class SetupPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApplySetupPalette();
    }

    void textsAreReadable_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        // What the kit draws with its system colours.
        QTest::newRow("grey text on the button face") << ToQColor(clGrayText) << ToQColor(clBtnFace);
        QTest::newRow("grey text in a field") << ToQColor(clGrayText) << ToQColor(clWindow);
        QTest::newRow("text on the button face") << ToQColor(clWindowText) << ToQColor(clBtnFace);
        QTest::newRow("selected text") << ToQColor(clHighlightText) << ToQColor(clHighlight);
        QTest::newRow("hint text") << ToQColor(clInfoText) << ToQColor(clInfoBk);
        // What Qt draws for disabled widgets.
        QTest::newRow("disabled label") << PaletteColor(QPalette::Disabled, QPalette::WindowText)
                                        << PaletteColor(QPalette::Disabled, QPalette::Window);
        QTest::newRow("disabled button") << PaletteColor(QPalette::Disabled, QPalette::ButtonText)
                                         << PaletteColor(QPalette::Disabled, QPalette::Button);
        QTest::newRow("disabled field") << PaletteColor(QPalette::Disabled, QPalette::Text) << PaletteColor(QPalette::Disabled, QPalette::Base);
    }

    void textsAreReadable()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        const double contrast = Contrast(text, background);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                 .arg(text.name(), background.name())
                                                 .arg(contrast, 0, 'f', 2)));
    }

    // The raised and sunken copies of markup text are the face lightened by
    // the markup's relief shade; on a face too light they melt into it (the
    // stock light palette gives about 1.05:1).
    void reliefStandsOutOnTheFace()
    {
        const TColor relief = ShadeColor(clBtnFace, 176);
        QVERIFY(Contrast(ToQColor(relief), ToQColor(clBtnFace)) >= 1.15);
    }

    void greyTextIsNotPlainText()
    {
        QVERIFY(Contrast(ToQColor(clGrayText), ToQColor(clWindowText)) >= 2);
    }
};

QTEST_MAIN(SetupPaletteTest)
#include "SetupPaletteTest.moc"
