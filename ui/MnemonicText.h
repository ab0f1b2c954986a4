#pragma once

#include "platform/Markup.h"

#include <QString>

namespace norva {

// The caption a button or check box shows for a text: every piece as it
// stands (nothing of it is drawn as markup), with each "&" of a literal piece
// doubled, so that a name from outside ("R&D") is shown whole instead of
// underlining a letter and taking its Alt key.
QString MnemonicFreeText(const TMarkup& text);

} // namespace norva
