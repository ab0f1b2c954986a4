#pragma once

#include <QAccessibleWidget>

#include <functional>

namespace norva {

class TNorvaProgressBar;

// A kit control that draws its text itself, as a screen reader sees it: a
// role, and the text it draws (spoken) as its name, unless the widget was
// given an accessible name of its own.
class TAccessibleDrawnText : public QAccessibleWidget {
public:
    using TSpoken = std::function<QString()>;
    TAccessibleDrawnText(QWidget* widget, QAccessible::Role role, TSpoken spoken);

    QString text(QAccessible::Text t) const override;

private:
    TSpoken spoken_;
};

// The progress bar's position as a value from 0 to 100; read only.
class TAccessibleProgressBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TAccessibleProgressBar(TNorvaProgressBar* bar);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const TNorvaProgressBar* Bar() const;
};

} // namespace norva
