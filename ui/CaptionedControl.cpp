/*
 * Keeps a control's caption, alignment and colours; text captions are wrapped as markup first, so
 * the caption setters meet in one overload that compares, stores and announces.
 */
#include "ui/CaptionedControl.h"

#include <QAccessible>

namespace norva {

TCaptionedControl::TCaptionedControl(QWidget* parent, TAlignment alignment)
    : QWidget(parent), colors_(*this), alignment_(alignment)
{
}

QString TCaptionedControl::Caption() const
{
    return QString::fromStdString(caption_.Joined());
}

void TCaptionedControl::SetCaption(const QString& caption)
{
    SetCaption(TMarkup(caption.toStdString()));
}

void TCaptionedControl::SetCaption(const TMarkup& caption)
{
    // An equal caption ends here, so setting the same text again causes neither a repaint nor a
    // name-change event.
    if (caption == caption_) return;
    caption_ = caption;
    // The caption is stored before this call because an override may repaint at once, and
    // Caption() must already give the new text.
    CaptionChanged();
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

QString TCaptionedControl::SpokenText() const
{
    return Caption().trimmed();
}

void TCaptionedControl::SetAlignment(TAlignment alignment)
{
    if (alignment == alignment_) return;
    alignment_ = alignment;
    update();
}

void TCaptionedControl::SetColor(TColor color)
{
    colors_.SetColor(color);
    update();
}

void TCaptionedControl::SetParentColor(bool parentColor)
{
    colors_.SetParentColor(parentColor);
    update();
}

void TCaptionedControl::SetFontColor(TColor color)
{
    colors_.SetFontColor(color);
    update();
}

void TCaptionedControl::CallHandler(const std::function<void()>& handler)
{
    if (!handler) return;
    try {
        handler();
    } catch (...) {
        // A failing hover handler must not disturb the mouse handling.
    }
}

} // namespace norva
