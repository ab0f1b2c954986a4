#pragma once

#include "ui/Colors.h"

#include <optional>

class QWidget;

namespace norva {

// The background colour and font colour of one of the kit's controls, kept
// in the widget's palette (Window and WindowText) so that children that take
// their parent's colour or font inherit them as Qt does. A colour that is not
// set is the parent's.
class TWidgetColors {
public:
    explicit TWidgetColors(QWidget& owner) : owner_(owner) {}

    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return !color_; }
    void SetParentColor(bool parentColor);

    TColor FontColor() const;
    // nullopt: the parent's font colour.
    std::optional<TColor> OwnFontColor() const { return fontColor_; }
    void SetFontColor(std::optional<TColor> color);

private:
    QWidget& owner_;
    std::optional<TColor> color_;
    std::optional<TColor> fontColor_;

    void Apply();
};

} // namespace norva
