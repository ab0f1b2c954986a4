/*
 * Lays out and paints a check box by hand so that its caption can wrap. TextRect and TextFlags are
 * the common ground of measuring, painting and the focus frame; a change to either moves all three
 * together, which keeps the measured height true to what is drawn. Switching the wrapping changes
 * the height the control asks for, so the surrounding layout has to be told.
 */
#include "ui/MultiLineCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace norva {

TMultiLineCheckBox::TMultiLineCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

TMultiLineCheckBox::TMultiLineCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
}

void TMultiLineCheckBox::SetWordWrap(bool on)
{
    if (on == wordWrap_)
        return;
    wordWrap_ = on;
    // Keeps the policy in step with hasHeightForWidth(); updateGeometry() then makes the parent
    // layout drop its old hints and ask again.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int TMultiLineCheckBox::TextFlags() const
{
    return Qt::TextShowMnemonic | Qt::AlignVCenter
        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
        | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
}

int TMultiLineCheckBox::IndicatorWidth() const
{
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

// The caption takes the whole height beside the box.
QRect TMultiLineCheckBox::TextRect(const QRect& bounds) const
{
    const int indicator = IndicatorWidth();
    QRect text = bounds.adjusted(indicator, 0, 0, 0);
    // Mirrors the rectangle for right-to-left layouts: in 200 pixels with 20 for the box, the
    // caption covers x 20 to 199, or 0 to 179 when mirrored.
    return QStyle::visualRect(layoutDirection(), bounds, text);
}

int TMultiLineCheckBox::heightForWidth(int width) const
{
    // The height of 0x3FFF is just ample room, so that the width alone decides where lines break.
    const QRect text = fontMetrics().boundingRect(TextRect(QRect(0, 0, width, 0x3FFF)), TextFlags(), this->text());
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // The box sets a lower limit: a text of 45 beside a box of 13 gives 47, a text of 10 gives 15.
    return std::max(text.height(), indicator) + 2;
}

QSize TMultiLineCheckBox::sizeHint() const
{
    const QSize single = QCheckBox::sizeHint();
    return wordWrap_ ? QSize(single.width(), heightForWidth(single.width())) : single;
}

QSize TMultiLineCheckBox::minimumSizeHint() const
{
    if (!wordWrap_)
        return QCheckBox::minimumSizeHint();
    const int indicator = IndicatorWidth();
    // TextRect takes the indicator's share off again, so the height is measured for a caption 80
    // pixels wide.
    return QSize(indicator + fontMetrics().averageCharWidth() * 8, heightForWidth(indicator + 80));
}

bool TMultiLineCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void TMultiLineCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton box = option;
    QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // The style's horizontal place is kept, which already suits the layout direction; only the top
    // is replaced, to centre the box on the whole height.
    indicator.moveTop((height() - indicator.height()) / 2);
    box.rect = indicator;
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    const QRect textRect = TextRect(rect());
    painter.setClipRect(textRect);
    style()->drawItemText(&painter, textRect, TextFlags(), palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The frame hugs the text as laid out, one pixel wider on either side, and is cut to the
        // caption's area so that it does not reach over the box.
        focus.rect = fontMetrics().boundingRect(textRect, TextFlags(), text()).adjusted(-1, 0, 1, 0) & textRect;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace norva
