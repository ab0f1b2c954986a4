#pragma once

#include "ui/Canvas.h"
#include "ui/MarkupLayout.h"

namespace norva {

// The drawing pass over a finished layout: background, highlight cells, the
// characters one by one (only those that fit entirely), relief copies and the
// ellipsis. start is the font and brush the call began with; effectColor
// the colour of the relief copies.
void DrawMarkupLayout(TCanvas& canvas, const TMarkupLayout& layout, const TMarginParams* params, unsigned flags,
                      const TMarkupStart& start, TColor effectColor);

} // namespace norva
