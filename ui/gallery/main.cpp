// Renders every control and form of the user-interface kit in its main states
// into PNG files, without any user interaction:
//   ui-gallery --screenshots DIR
// Run it with QT_QPA_PLATFORM=offscreen where there is no display.

#include "GalleryShots.h"
#include "Scenes.h"

#include "ui/Fonts.h"
#include "ui/SetupPalette.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's own look: fonts, colours and Russian standard buttons.
    norva::InitFonts();
    norva::ApplySetupPalette();
    if (!norva::InstallRussianTranslations())
        std::fprintf(stderr, "ui-gallery: Qt's Russian texts are missing; buttons stay English\n");
    QApplication::setApplicationDisplayName(QStringLiteral("Установка: %1").arg(norva::gallery::ProgramName()));

    const QStringList args = QApplication::arguments();
    const qsizetype option = args.indexOf(QStringLiteral("--screenshots"));
    if (option < 0 || option + 1 >= args.size()) {
        std::fprintf(stderr, "usage: ui-gallery --screenshots DIR\n");
        return 2;
    }
    const QString directory = args.at(option + 1);
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "ui-gallery: cannot create %s\n", qPrintable(directory));
        return 1;
    }

    norva::gallery::TShots shots(directory);
    norva::gallery::ShootControls(shots);
    norva::gallery::ShootForms(shots);
    std::printf("ui-gallery: %d pictures in %s\n", shots.Written(), qPrintable(directory));
    return shots.Failed() == 0 ? 0 : 1;
}
