// Times the markup text renderer on a typical wizard paragraph: measuring
// only (DT_CALCRECT) and laying out plus drawing into an image, as every
// paint of a label does; then the same paragraph as a label holds a message,
// a template with a path from outside as a literal piece. Prints the time
// per call.
//
// usage: bench-markup [ITERATIONS]   (run with QT_QPA_PLATFORM=offscreen)

#include "ui/Canvas.h"
#include "ui/Fonts.h"
#include "ui/MarkupText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace norva;

namespace {

const char* const kParagraph =
    "Программа установки скопирует файлы <b>общей части</b> в выбранную папку и создаст "
    "<color=clNavy>рабочее место</color> пользователя. Перед продолжением закройте все "
    "программы комплекса; файлы, которые будут заменены, сохранятся с расширением "
    "<highlight>\".bkp\"</highlight>.\r\n<i>Нажмите «Далее», чтобы продолжить, или "
    "«Отмена», чтобы выйти из программы установки.</i> <u>Требуемое место: 125,4 МБ.</u>";

template <typename Body>
void Time(const char* name, int iterations, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-22s %8.1f us per call (%d calls)\n", name, seconds * 1e6 / iterations, iterations);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitFonts();
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 2000;
    const QString text = QString::fromUtf8(kParagraph);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);

    QImage image(420, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter, clWhite);
    canvas.AssignFont(font, clBlack);
    canvas.SetBrushStyle(bsClear);
    const unsigned flags = DT_WORDBREAK | DT_VCENTER;
    std::printf("paragraph of %lld characters in 400 x 180 pixels\n", static_cast<long long>(text.size()));

    Time("measure (DT_CALCRECT)", iterations, [&] {
        TRect rect{10, 10, 410, 190};
        DrawMarkupTextEx(canvas, text, rect, nullptr, flags | DT_CALCRECT);
    });
    Time("layout and draw", iterations, [&] {
        TRect rect{10, 10, 410, 190};
        DrawMarkupTextEx(canvas, text, rect, nullptr, flags);
    });

    // The paragraph's "в выбранную папку" becomes a folder from outside.
    const std::string paragraph = kParagraph;
    const std::string folder = "в выбранную папку";
    const std::size_t at = paragraph.find(folder);
    const TMarkup message = TMarkup(paragraph.substr(0, at)) + TMarkup::Literal("в /srv/<b>norva</b>/zet") +
                            TMarkup(paragraph.substr(at + folder.size()));
    Time("pieces: layout and draw", iterations, [&] {
        TRect rect{10, 10, 410, 190};
        DrawMarkupTextEx(canvas, message, rect, nullptr, flags);
    });
    return 0;
}
