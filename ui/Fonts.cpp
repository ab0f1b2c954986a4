#include "ui/Fonts.h"

#include "ui/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

namespace norva {

void InitFonts()
{
    for (const TFontSubstitution& s : FontSubstitutions()) {
        const QString requested = QString::fromLatin1(s.Requested);
        // A second fallback keeps Cyrillic readable where the first is missing.
        QFont::insertSubstitutions(requested, QStringList{QString::fromLatin1(s.Installed), QStringLiteral("DejaVu Sans")});
    }
}

} // namespace norva
