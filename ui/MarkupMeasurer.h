#pragma once

#include "ui/Canvas.h"
#include "ui/MarkupLayout.h"

#include <array>
#include <memory>

namespace norva {

struct TFontWidths;

// Widths for the layout in the canvas font at the start of a call, in any
// bold/italic combination of it (underline and strike-out do not change
// advances). Texts are laid out anew on every paint, so the advances of the
// common characters are kept per font for the life of the application.
class TCanvasMeasurer final : public TMarkupMeasurer {
public:
    explicit TCanvasMeasurer(const TCanvas& canvas);
    ~TCanvasMeasurer() override;

    int CharWidth(char32_t c, TFontStyles style) override;
    int LineHeight() override;
    int EllipsisWidth() override;

private:
    QFont base_;
    TFontStyles style_;
    std::array<std::shared_ptr<TFontWidths>, 4> styles_;

    TFontWidths& ForStyle(TFontStyles style);
};

} // namespace norva
