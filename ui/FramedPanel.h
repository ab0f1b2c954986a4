#pragma once

#include "ui/Canvas.h"
#include "ui/CaptionedControl.h"
#include "ui/ControlTypes.h"
#include "ui/PanelFrames.h"

#include <functional>

namespace norva {

// A container panel with a frame along the inside of its bounds: it paints
// its background and caption, then the frame; children laid out in it stay
// inside the frame (the frame's widths are the contents margins).
class TFramedPanel : public TCaptionedControl {
    Q_OBJECT

public:
    explicit TFramedPanel(QWidget* parent = nullptr);

    TPanelFrame& Frame() { return *frame_; }
    const TPanelFrame& Frame() const { return *frame_; }
    // Copies the values of frame.
    void SetFrame(const TPanelFrame& frame) { frame_->Assign(&frame); }

    // The text colour (FontColor) is kept over every change of the panel's
    // colours: the wizard's tips are grey text with parts in clWindowText.
    // The user may drag the left and right frame lines to resize the panel.
    bool SimpleResize() const { return simpleResize_; }
    void SetSimpleResize(bool simpleResize) { simpleResize_ = simpleResize; }

    // The panel's rectangle inside the frame.
    TRect ClientRect() const;

    enum TFrameHit { fhNone, fhLeft, fhRight };
    // Which draggable frame band holds the point (panel coordinates).
    TFrameHit FrameHitTest(const QPoint& point) const;

    // Called after the panel's own handling; exceptions are swallowed.
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    // Paints the contents instead of background and caption; the frame is
    // painted over them afterwards.
    std::function<void(TCanvas&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Background and caption (when there is no OnPaint).
    virtual void PaintContents(TCanvas& canvas);

private:
    TPanelFrame* frame_;
    bool simpleResize_ = false;
    TFrameHit dragging_ = fhNone;
    int dragStartX_ = 0;
    QRect dragStartGeometry_;

    void FrameLookChanged();
    void FrameLayoutChanged();
};

} // namespace norva
