/*
 * Joins a text's pieces into one caption: a literal "R&D" becomes "R&&D", while markup pieces keep
 * their mnemonics.
 */
#include "ui/MnemonicText.h"

namespace norva {

QString MnemonicFreeText(const TMarkup& text)
{
    QString caption;
    for (const TMarkup::TPiece& piece : text.Pieces()) {
        QString part = QString::fromStdString(piece.Text);
        if (piece.Literal)
            part.replace(QLatin1Char('&'), QLatin1String("&&"));
        caption += part;
    }
    return caption;
}

} // namespace norva
