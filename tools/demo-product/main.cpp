// The demonstration product that the demo package installs: a window that
// shows where its workplace and its common section are.
#include "tools/demo-product/PackageNote.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>

NORVA_PACKAGE_NOTE("zetbuh", "5.2.1047")

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString programFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    // The setup records the common section in the workplace's link file.
    const QSettings link(programFolder + QStringLiteral("/ZetBuh.cmn"), QSettings::IniFormat);
    const QString common = link.value(QStringLiteral("Common/CommonFolder"), QStringLiteral("(не найден)")).toString();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Зет Бухгалтерия 5.2"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("<h3>Зет Бухгалтерия 5.2, сборка 1047</h3>"
                                                "<p>Демонстрационная программа установлена.</p>"
                                                "<p>Рабочее место: %1<br>Общий раздел: %2</p>")
                                     .arg(QDir(programFolder + QStringLiteral("/..")).absolutePath().toHtmlEscaped(),
                                          common.toHtmlEscaped())));
    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    window.show();
    return QApplication::exec();
}
