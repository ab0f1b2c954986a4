#include "ui/ButtonLook.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace norva {

namespace {

// The focus rectangle stands this far inside the button's edge.
constexpr int kFocusInset = 4;

} // namespace

TButtonLookStyle::TButtonLookStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void TButtonLookStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The base style draws the button as neither default nor focused; the two
    // marks come on top of it, each of its own kind.
    QStyleOptionButton plain = *button;
    plain.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
    plain.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &plain, painter, widget);

    const bool enabled = button->state & State_Enabled;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    if ((button->features & QStyleOptionButton::DefaultButton) && enabled) {
        painter->setPen(QPen(button->palette.color(QPalette::Shadow), 1));
        painter->drawRect(button->rect.adjusted(0, 0, -1, -1));
        painter->drawRect(button->rect.adjusted(1, 1, -2, -2));
    }
    if (button->state & State_HasFocus) {
        painter->setPen(QPen(button->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter->drawRect(button->rect.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
    painter->restore();
}

void ApplyButtonLook()
{
    if (!dynamic_cast<TButtonLookStyle*>(QApplication::style()))
        QApplication::setStyle(new TButtonLookStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace norva
