/*
 * Holds the settings of a panel's frame and paints it along the inside of a rectangle. Setters
 * first bring a value into its allowed range, then compare, store and signal, so listeners hear
 * only of real changes; Assign goes through them for the same reason. Paint builds the frame from
 * one-pixel rings, working inwards from the edge, either as pen lines or as filled strips for the
 * shadow. It borrows the canvas's brush and pen, and two guards hand them back on every way out.
 */
#include "ui/PanelFrames.h"

#include <algorithm>

namespace norva {

namespace {

// Asked by both SetStyle and SetWidth, so the rule holds whichever of the two changes last.
bool WideStyleAllowed(TPenStyle style)
{
    return style == psSolid || style == psClear || style == psInsideFrame;
}

// Restores the canvas brush when painting ends, however it ends.
class TBrushGuard {
public:
    explicit TBrushGuard(TCanvas& canvas) : canvas_(canvas), style_(canvas.BrushStyle()), color_(canvas.BrushColor()) {}
    ~TBrushGuard()
    {
        canvas_.SetBrushStyle(style_);
        if (style_ != bsClear) canvas_.SetBrushColor(color_);
    }
    TBrushGuard(const TBrushGuard&) = delete;
    TBrushGuard& operator=(const TBrushGuard&) = delete;

private:
    TCanvas& canvas_;
    TBrushStyle style_;
    TColor color_;
};

// The same for the pen, which the frame sets for its lines.
class TPenGuard {
public:
    explicit TPenGuard(TCanvas& canvas)
        : canvas_(canvas), color_(canvas.PenColor()), style_(canvas.PenStyle()), width_(canvas.PenWidth())
    {
    }
    ~TPenGuard()
    {
        canvas_.SetPenColor(color_);
        canvas_.SetPenStyle(style_);
        canvas_.SetPenWidth(width_);
    }
    TPenGuard(const TPenGuard&) = delete;
    TPenGuard& operator=(const TPenGuard&) = delete;

private:
    TCanvas& canvas_;
    TColor color_;
    TPenStyle style_;
    int width_;
};

} // namespace

TPanelFrame::TPanelFrame(QObject* owner) : QObject(owner) {}

void TPanelFrame::SetColor(TColor color)
{
    if (color == color_) return;
    color_ = color;
    emit changed();
}

void TPanelFrame::SetKind(TFrameKind kind)
{
    if (kind == kind_) return;
    kind_ = kind;
    emit changed();
}

void TPanelFrame::SetLines(TFrameLines lines)
{
    // Unknown bits go before the comparison: 31 becomes 15, which equals a frame with all four
    // lines and emits nothing.
    lines &= flLeft | flTop | flRight | flBottom;
    if (lines == lines_) return;
    lines_ = lines;
    emit layoutChanged();
}

void TPanelFrame::SetStyle(TPenStyle style)
{
    // Replaced before the comparison, so asking for a dashed style on a solid frame three pixels
    // wide changes nothing and emits nothing.
    if (width_ > 1 && !WideStyleAllowed(style)) style = psSolid;
    if (style == style_) return;
    style_ = style;
    emit changed();
}

void TPanelFrame::SetWidth(int width)
{
    // Clamping comes before the comparison: at width 16, a request for 40 is no change.
    width = std::clamp(width, 0, kMaxWidth);
    if (width == width_) return;
    width_ = width;
    // Widening a dashed frame from 1 to 3 emits changed() and then layoutChanged(); a solid one
    // emits only the latter. Both fields have their new values before the first signal, so a
    // listener never sees a wide dashed frame.
    if (width_ > 1 && !WideStyleAllowed(style_)) {
        style_ = psSolid;
        emit changed();
    }
    emit layoutChanged();
}

void TPanelFrame::Assign(const TPanelFrame* source)
{
    // A fresh frame carries the default values from the class definition, so they are written down
    // in one place only.
    const TPanelFrame defaults;
    const TPanelFrame& from = source ? *source : defaults;
    SetColor(from.color_);
    SetKind(from.kind_);
    SetLines(from.lines_);
    // Width first, so that a dashed style of a thin source frame survives.
    SetWidth(from.width_);
    SetStyle(from.style_);
}

TRect TPanelFrame::InnerRect(const TRect& r) const
{
    // A width of 4 with left and top lines turns (0, 0, 100, 50) into (4, 4, 100, 50); sides
    // without a line keep their edge.
    TRect inner = r;
    if (lines_ & flLeft) inner.Left += width_;
    if (lines_ & flTop) inner.Top += width_;
    if (lines_ & flRight) inner.Right -= width_;
    if (lines_ & flBottom) inner.Bottom -= width_;
    return inner;
}

void TPanelFrame::Paint(const TRect& r, TCanvas& canvas, TColor background) const
{
    TBrushGuard brushGuard(canvas);
    TPenGuard penGuard(canvas);
    canvas.SetBrushStyle(bsClear);
    canvas.SetPenColor(color_ == clNone ? background : color_);
    canvas.SetPenStyle(style_);
    // The pen stays one pixel wide whatever width_ is; thickness comes from repeating the line
    // once per ring.
    canvas.SetPenWidth(1);
    if (lines_ == 0) return;
    const bool fillBlank = style_ != psClear;
    // The brush fills the gaps of a dashed pen, so it takes the background colour. With psClear it
    // stays clear, and the blank sides of a shadow are left unpainted too.
    if (fillBlank) {
        canvas.SetBrushStyle(bsSolid);
        canvas.SetBrushColor(background);
    }

    TRect q = r;
    for (int ring = 0; ring < width_; ++ring) {
        if (kind_ == fkBox) {
            // Only the offset comes from q; the length comes from r, so each line runs the full
            // side and the corners are filled. Right and Bottom lie just outside the rectangle,
            // hence the - 1: a width of 3 in 0 to 100 draws the left lines at x 0, 1, 2 and the
            // right ones at 99, 98, 97.
            if (lines_ & flLeft) canvas.Line(q.Left, r.Top, q.Left, r.Bottom);
            if (lines_ & flTop) canvas.Line(r.Left, q.Top, r.Right, q.Top);
            if (lines_ & flRight) canvas.Line(q.Right - 1, r.Top, q.Right - 1, r.Bottom);
            if (lines_ & flBottom) canvas.Line(r.Left, q.Bottom - 1, r.Right, q.Bottom - 1);
            q = {q.Left + 1, q.Top + 1, q.Right - 1, q.Bottom - 1};
        } else {
            PaintShadowRing(canvas, q, ring, background, fillBlank);
            // The left and top edges stay put, so the rings of the shadow stack up from the bottom
            // right corner towards the inside.
            --q.Right;
            --q.Bottom;
        }
    }
}

// One ring of the shadow: the left and top sides are blank, the right and
// bottom ones start after an offset with three pixels fading in from the
// background. Outer rings lie closer to the background.
void TPanelFrame::PaintShadowRing(TCanvas& canvas, const TRect& q, int ring, TColor background, bool fillBlank) const
{
    // Outer rings start further along their side: with a width of 4, d runs 3, 2, 1, 0, and the
    // full shade begins 7, 6, 5 and 4 pixels from the corner.
    const int d = width_ - ring - 1;
    TColor shade = color_;
    // The share of color_ grows by ring: thirds for a width of 3, quarters from 4 on. From the
    // fifth ring inwards, and for a frame one pixel wide, color_ is used unmixed.
    if (width_ > 1 && ring < 4)
        shade = BlendColors(background, color_, static_cast<std::uint8_t>(ring + 1),
                            static_cast<std::uint8_t>(std::min(4, width_)));
    if (fillBlank) {
        if (lines_ & flLeft) canvas.FillRect(TRect::Bounds(q.Left, q.Top, 1, q.Height()), background);
        if (lines_ & flTop) canvas.FillRect(TRect::Bounds(q.Left, q.Top, q.Width(), 1), background);
    }
    const TColor fade1 = AverageColors(shade, background);
    const TColor fade2 = AverageColors(fade1, background);
    const TColor fade3 = AverageColors(fade2, background);
    if (lines_ & flRight) {
        const int x = q.Right - 1;
        canvas.FillRect(TRect::Bounds(x, q.Top + d + 4, 1, q.Height() - d - 4), shade);
        canvas.FillRect(TRect::Bounds(x, q.Top + d + 2, 1, 2), fade1);
        canvas.FillRect(TRect::Bounds(x, q.Top + d + 1, 1, 1), fade2);
        canvas.FillRect(TRect::Bounds(x, q.Top + d, 1, 1), fade3);
        canvas.FillRect(TRect::Bounds(x, q.Top, 1, d + 1), background);
    }
    // The same steps as on the right side, counted along x from q.Left instead of down from q.Top;
    // the two blocks have to be changed together.
    if (lines_ & flBottom) {
        const int y = q.Bottom - 1;
        canvas.FillRect(TRect::Bounds(q.Left + d + 4, y, q.Width() - d - 4, 1), shade);
        canvas.FillRect(TRect::Bounds(q.Left + d + 2, y, 2, 1), fade1);
        canvas.FillRect(TRect::Bounds(q.Left + d + 1, y, 1, 1), fade2);
        canvas.FillRect(TRect::Bounds(q.Left + d, y, 1, 1), fade3);
        canvas.FillRect(TRect::Bounds(q.Left, y, d + 1, 1), background);
    }
}

} // namespace norva
