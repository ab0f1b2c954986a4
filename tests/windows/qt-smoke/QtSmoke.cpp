// A small Qt Widgets window for the Windows build's smoke test: a Cyrillic
// label in each font family the forms ask for, a line edit and a button.
//
//   qt-smoke.exe REPORT
//
// REPORT (a file, made anew) receives tab-separated lines as the test needs
// them, each flushed at once:
//   font    <requested family>    <family Qt drew it with>
//   centre  <control>             <x> <y>     (screen pixels, once shown)
//   typed   <the line edit's text>            (when the button is clicked)
// The button ends the program with exit code 0; a report that cannot be
// written ends it with exit code 1.

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>

namespace {

// The families of the forms (ui/Fonts.cpp maps the same names on Linux).
constexpr const char* kFamilies[] = {
    "Tahoma", "MS Shell Dlg 2", "MS Sans Serif", "Microsoft Sans Serif",
    "Arial", "Times New Roman", "Courier New", "Verdana",
};
const QString kSample = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю");

class TReport {
public:
    explicit TReport(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::exit(1);
    }

    void Line(const QStringList& cells)
    {
        const QByteArray line = cells.join(QLatin1Char('\t')).toUtf8() + '\n';
        if (file_.write(line) != line.size() || !file_.flush()) std::exit(1);
    }

private:
    QFile file_;
};

void ReportCentre(TReport& report, const QString& name, const QWidget& control)
{
    const QPoint centre = control.mapToGlobal(control.rect().center());
    report.Line({QStringLiteral("centre"), name, QString::number(centre.x()), QString::number(centre.y())});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) return 1;
    TReport report(arguments.at(1));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Проверка Qt"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Установка: проверка Qt для Windows")));
    for (const char* family : kFamilies) {
        auto* label = new QLabel(QString::fromLatin1(family) + QStringLiteral(": ") + kSample);
        label->setFont(QFont(QString::fromLatin1(family), 10));
        layout->addWidget(label);
        report.Line({QStringLiteral("font"), QString::fromLatin1(family), QFontInfo(label->font()).family()});
    }
    auto* edit = new QLineEdit;
    edit->setAccessibleName(QStringLiteral("Имя пользователя"));
    layout->addWidget(edit);
    auto* button = new QPushButton(QStringLiteral("Готово"));
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [&] {
        report.Line({QStringLiteral("typed"), edit->text()});
        QApplication::quit();
    });

    window.show();
    // Once the window is on the screen its controls have their places.
    QTimer::singleShot(500, [&] {
        ReportCentre(report, QStringLiteral("edit"), *edit);
        ReportCentre(report, QStringLiteral("button"), *button);
    });
    return QApplication::exec();
}
