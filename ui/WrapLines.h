#pragma once

#include "ui/Canvas.h"
#include "ui/MarkupLayout.h"

#include <QStringList>

namespace norva {

// Breaks text into lines no wider than maxWidth in the canvas font, at spaces
// and CRs only; a word wider than maxWidth stands alone on its line, and CR and
// LF never force a break. The margins (params, may be null) count only for a
// line's first word.
QStringList WrapLines(TCanvas& canvas, const QString& text, const TMarginParams* params, int maxWidth);

} // namespace norva
