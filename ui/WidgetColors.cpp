/*
 * Stores the owner's own colours as optionals and turns them into its palette: a setter that
 * changes something stores the value, then Apply builds the palette anew. A colour that is not set
 * is read back from the owner's palette, which then holds the inherited one.
 */
#include "ui/WidgetColors.h"

#include <QPalette>
#include <QWidget>

namespace norva {

TColor TWidgetColors::Color() const
{
    return color_ ? *color_ : FromQColor(owner_.palette().color(QPalette::Active, QPalette::Window));
}

void TWidgetColors::SetColor(TColor color)
{
    // An unset colour equals no value, so setting the very colour the parent has still makes it
    // the widget's own.
    if (color_ == color) return;
    color_ = color;
    Apply();
}

void TWidgetColors::SetParentColor(bool parentColor)
{
    if (parentColor == ParentColor()) return;
    // Color() runs while color_ is still empty, so the inherited colour of this moment becomes the
    // widget's own.
    color_ = parentColor ? std::nullopt : std::optional<TColor>(Color());
    Apply();
}

TColor TWidgetColors::FontColor() const
{
    return fontColor_ ? *fontColor_ : FromQColor(owner_.palette().color(QPalette::Active, QPalette::WindowText));
}

void TWidgetColors::SetFontColor(std::optional<TColor> color)
{
    if (fontColor_ == color) return;
    fontColor_ = color;
    Apply();
}

void TWidgetColors::Apply()
{
    // A fresh palette resolves nothing of its own, so every role not set
    // here keeps following the parent.
    QPalette palette;
    palette.setResolveMask(0);
    auto set = [&palette](QPalette::ColorRole role, TColor color) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, ToQColor(color));
    };
    if (color_) set(QPalette::Window, *color_);
    if (fontColor_) set(QPalette::WindowText, *fontColor_);
    owner_.setPalette(palette);
}

} // namespace norva
