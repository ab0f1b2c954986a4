#pragma once

#include "ui/Canvas.h"
#include "ui/CaptionedControl.h"
#include "ui/ControlTypes.h"
#include "ui/PanelFrames.h"

#include <functional>
#include <optional>

namespace norva {

// What the two labels share: a caption that repaints at once when it
// changes, an optional background, and mouse-enter and mouse-exit handlers.
class TLabelBase : public TCaptionedControl {
    Q_OBJECT

public:
    explicit TLabelBase(QWidget* parent = nullptr);

    // A transparent label leaves its background to the parent.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseExit;

protected:
    void CaptionChanged() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The label's own hover handling; the handlers run after it.
    virtual void MouseEntered() {}
    virtual void MouseLeft() {}
    void DoMouseEnter();
    void DoMouseLeave();

private:
    bool transparent_ = false;
};

// A caption in markup text inside an optional frame; with WebStyle it takes
// the look of a hyperlink while the mouse is over it.
class TDrawLabel : public TLabelBase {
    Q_OBJECT

public:
    explicit TDrawLabel(QWidget* parent = nullptr);

    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout layout);
    // True exactly when the layout is tlCenter; false selects tlTop.
    bool Centered() const { return layout_ == tlCenter; }
    void SetCentered(bool centered);
    // Without wrapping the caption is one line ending in "..." when too long.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    // Left and right margin in pixels; negative values count as 0.
    int Margins() const { return margins_; }
    void SetMargins(int margins);
    bool WebStyle() const { return webStyle_; }
    void SetWebStyle(bool webStyle);
    TPanelFrame& Frame() { return *frame_; }
    const TPanelFrame& Frame() const { return *frame_; }
    void SetFrame(const TPanelFrame& frame) { frame_->Assign(&frame); }

    // The label's rectangle inside the frame.
    TRect ClientRect() const;
    // The font the caption is drawn in: the label's font, underlined while
    // a WebStyle label that is enabled is hovered.
    QFont CaptionFont() const;
    // The DrawText flags of the label's wrapping, alignment and layout.
    unsigned CaptionFlags() const;
    // Draws the caption into rect; a disabled label shows plain text in
    // clGrayText and tag colours faded toward its background.
    void DrawCaption(TCanvas& canvas, TRect rect, unsigned flags) const;
    // The height the caption's lines take inside the frame at the label's
    // width (all of them, even those the label is too low to show).
    int CaptionHeight() const;
    // The caption without its tags; literal pieces as they are.
    QString SpokenText() const override;

    // OnClick may throw: it is the caller's error to report.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void MouseEntered() override;
    void MouseLeft() override;

private:
    TPanelFrame* frame_;
    TTextLayout layout_ = tlCenter;
    bool wordWrap_ = true;
    int margins_ = 0;
    bool webStyle_ = false;
    bool hovering_ = false;
    bool hoverUnderline_ = false;
    std::optional<TColor> hoverSavedColor_;

    void FrameLookChanged();
};

// A one-line page title in a large bold font whose letters stand one pixel
// closer than the font's own spacing (spaces keep their width).
class TTitleLabel : public TLabelBase {
    Q_OBJECT

public:
    explicit TTitleLabel(QWidget* parent = nullptr);

    // Vertical centring of the line.
    bool Centered() const { return centered_; }
    void SetCentered(bool centered);

    // Advance of every character of the caption, and their sum.
    QList<int> Advances() const;
    int TextWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool centered_ = true;
};

} // namespace norva
