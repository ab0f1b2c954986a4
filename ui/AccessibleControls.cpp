/*
 * Implements the interfaces for controls that paint their own text and for the progress bar. Drawn
 * text is fetched through a callback at each query, and the progress bar's text and numeric value
 * both come from its current position, so neither holds a copy that could go stale.
 */
#include "ui/AccessibleControls.h"

#include "ui/ProgressBar.h"

namespace norva {

TAccessibleDrawnText::TAccessibleDrawnText(QWidget* widget, QAccessible::Role role, TSpoken spoken)
    : QAccessibleWidget(widget, role)
    , spoken_(std::move(spoken))
{
}

QString TAccessibleDrawnText::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return spoken_();
    return QAccessibleWidget::text(t);
}

TAccessibleProgressBar::TAccessibleProgressBar(TNorvaProgressBar* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar)
{
}

const TNorvaProgressBar* TAccessibleProgressBar::Bar() const
{
    return static_cast<const TNorvaProgressBar*>(widget());
}

void* TAccessibleProgressBar::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: with two base classes, the value part lies at its own address, and a void
    // pointer to the whole object would be misread.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TAccessibleProgressBar::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return QStringLiteral("%1%").arg(Bar()->Position());
    return QAccessibleWidget::text(t);
}

QVariant TAccessibleProgressBar::currentValue() const
{
    return Bar()->Position();
}

} // namespace norva
