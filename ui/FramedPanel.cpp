/*
 * Paints a panel in two layers, contents and then frame, and lets the user resize it by dragging
 * the frame's side lines. The frame object's signals drive the rest: a change of look repaints
 * only the border, a change of layout recomputes the contents margins. A drag starts in
 * mousePressEvent, which stores the band hit, the pointer's position and the geometry;
 * mouseMoveEvent works from these until the left button is released.
 */
#include "ui/FramedPanel.h"

#include "ui/MarkupText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace norva {

namespace {

unsigned AlignmentFlags(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

TFramedPanel::TFramedPanel(QWidget* parent) : TCaptionedControl(parent, taCenter), frame_(new TPanelFrame(this))
{
    colors_.SetColor(clBtnFace);
    connect(frame_, &TPanelFrame::changed, this, &TFramedPanel::FrameLookChanged);
    connect(frame_, &TPanelFrame::layoutChanged, this, &TFramedPanel::FrameLayoutChanged);
    // Without tracking, move events come only while a button is held, and the resize cursor could
    // not appear on hovering.
    setMouseTracking(true);
}

TRect TFramedPanel::ClientRect() const
{
    return frame_->InnerRect({0, 0, width(), height()});
}

TFramedPanel::TFrameHit TFramedPanel::FrameHitTest(const QPoint& point) const
{
    const int w = frame_->Width();
    if (!simpleResize_ || w <= 0) return fhNone;
    const TRect left{0, w, w, height() - 2 * w};
    // Right edges are exclusive: in a panel 100 wide with a frame of 2, this band holds x 98 and
    // 99.
    const TRect right{width() - w, w, width(), height() - 2 * w};
    auto inside = [&point](const TRect& r) {
        return point.x() >= r.Left && point.x() < r.Right && point.y() >= r.Top && point.y() < r.Bottom;
    };
    // A band counts only if the frame has a line on that side; where the bands overlap in a very
    // narrow panel, the left one decides.
    if (inside(left)) return (frame_->Lines() & flLeft) ? fhLeft : fhNone;
    if (inside(right) && (frame_->Lines() & flRight)) return fhRight;
    return fhNone;
}

void TFramedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCanvas canvas(painter, Color());
    canvas.AssignFont(font(), FontColor());
    PaintContents(canvas);
    frame_->Paint({0, 0, width(), height()}, canvas, Color());
}

void TFramedPanel::PaintContents(TCanvas& canvas)
{
    if (OnPaint) {
        OnPaint(canvas);
        return;
    }
    canvas.FillRect({0, 0, width(), height()}, Color());
    if (Caption().isEmpty()) return;
    if (!isEnabled()) canvas.SetFontColor(clGrayText);
    canvas.SetBrushStyle(bsClear);
    DrawSingleLineText(canvas, Caption(), ClientRect(), nullptr, AlignmentFlags(Alignment()));
}

void TFramedPanel::FrameLookChanged()
{
    if (!parentWidget() || !isVisible()) return;
    // Only the band under the frame needs painting again.
    const QRect all = rect();
    const int w = frame_->Width();
    // The inner rectangle lies within the outer one, so the exclusive or leaves just the ring
    // between them.
    repaint(QRegion(all).xored(QRegion(all.adjusted(w, w, -w, -w))));
}

void TFramedPanel::FrameLayoutChanged()
{
    const TRect inner = ClientRect();
    // Turns the inner rectangle into distances from each edge: a right edge of 98 in a width of
    // 100 gives a margin of 2.
    setContentsMargins(inner.Left, inner.Top, width() - inner.Right, height() - inner.Bottom);
    update();
}

void TFramedPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    CallHandler(OnMouseEnter);
}

void TFramedPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    CallHandler(OnMouseLeave);
}

void TFramedPanel::mousePressEvent(QMouseEvent* event)
{
    dragging_ = event->button() == Qt::LeftButton ? FrameHitTest(event->position().toPoint()) : fhNone;
    if (dragging_ == fhNone) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Global coordinates are needed because dragging the left line moves the panel itself, and
    // with it the origin of local positions.
    dragStartX_ = event->globalPosition().toPoint().x();
    dragStartGeometry_ = geometry();
}

void TFramedPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ == fhNone) {
        setCursor(FrameHitTest(event->position().toPoint()) != fhNone ? Qt::SizeHorCursor : Qt::ArrowCursor);
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int dx = event->globalPosition().toPoint().x() - dragStartX_;
    QRect g = dragStartGeometry_;
    // The panel can't get narrower than its two side bands. QRect's right() is left + width - 1,
    // hence the ones below: with left 10, right 109 and a minimum of 4, the left edge stops at
    // 106, which leaves a width of 4.
    const int minimum = 2 * frame_->Width();
    if (dragging_ == fhLeft)
        g.setLeft(std::min(g.left() + dx, g.right() + 1 - minimum));
    else
        g.setRight(std::max(g.right() + dx, g.left() + minimum - 1));
    setGeometry(g);
}

void TFramedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end the drag.
    if (dragging_ != fhNone && event->button() == Qt::LeftButton) {
        dragging_ = fhNone;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace norva
