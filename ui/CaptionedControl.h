#pragma once

#include "platform/Markup.h"
#include "ui/ControlTypes.h"
#include "ui/WidgetColors.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace norva {

// What the kit's captioned controls share: a caption with its alignment,
// colours that follow the parent until set (each change repaints), and the
// hover handlers' call, whose exceptions are swallowed so that a failing
// handler cannot disturb the mouse handling.
class TCaptionedControl : public QWidget {
    Q_OBJECT

public:
    // The caption as one text: every piece as it stands.
    QString Caption() const;
    // The caption as given: a label that draws markup keeps literal pieces
    // (outside text) apart from it.
    const TMarkup& CaptionMarkup() const { return caption_; }
    // The kit's own texts: one piece of markup. A new caption is also told
    // to screen readers (a name change).
    void SetCaption(const QString& caption);
    void SetCaption(const char* caption) { SetCaption(TMarkup(caption)); }
    void SetCaption(const TMarkup& caption);
    // The caption as a reader of the screen hears it: what the control draws,
    // as plain text without blanks at its ends. Here the caption as it stands.
    virtual QString SpokenText() const;
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TColor Color() const { return colors_.Color(); }
    void SetColor(TColor color);
    bool ParentColor() const { return colors_.ParentColor(); }
    void SetParentColor(bool parentColor);
    TColor FontColor() const { return colors_.FontColor(); }
    void SetFontColor(TColor color);

protected:
    TCaptionedControl(QWidget* parent, TAlignment alignment);

    TWidgetColors colors_;

    // A new caption is shown by the next paint; a control that must show it
    // at once repaints here.
    virtual void CaptionChanged() { update(); }
    static void CallHandler(const std::function<void()>& handler);

private:
    TMarkup caption_;
    TAlignment alignment_;
};

} // namespace norva
