#pragma once

#include <QProxyStyle>

namespace norva {

// Push buttons whose two roles can be told apart at a glance: the default
// button (the one Enter presses from a field) has a dark outer frame, the
// focused button a dotted rectangle inside it. The stock style (Fusion) draws
// both as the same blue outline, so a keyboard user could not see whether
// Enter would press the button he moved to or "Далее >>". Everything else is
// the base style's.
class TButtonLookStyle : public QProxyStyle {
public:
    // base null: the application's current style.
    explicit TButtonLookStyle(QStyle* base = nullptr);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Makes the application's style a TButtonLookStyle over the current one.
// Call once, after the application object exists and before the first window.
void ApplyButtonLook();

} // namespace norva
