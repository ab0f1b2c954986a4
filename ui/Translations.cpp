#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace norva {

bool InstallRussianTranslations()
{
    // The application owns the translator, so it lives as long as the texts it gives.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The system's Qt files where there are any (Linux), else the ones built
    // into the program (Windows).
    const bool loaded = translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
                        translator->load(QStringLiteral("qtbase_ru"), QStringLiteral(":/translations"));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace norva
