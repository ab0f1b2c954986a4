/*
 * Paints caption labels and runs their mouse handling. Enter and leave events go through
 * DoMouseEnter and DoMouseLeave, which call a virtual hook, overridden by TDrawLabel for its
 * hyperlink look, and then the public handler. TDrawLabel paints background, frame and markup
 * caption in that order, and measures the caption with the same font and margins. TTitleLabel
 * places its characters from a list of advances that also yields TextWidth.
 */
#include "ui/DrawLabels.h"

#include "ui/MarkupText.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <numeric>

namespace norva {

TLabelBase::TLabelBase(QWidget* parent) : TCaptionedControl(parent, taLeftJustify) {}

// repaint() paints before it returns, so a caption changed during long work shows without waiting
// for the event loop, as update() would.
void TLabelBase::CaptionChanged()
{
    if (isVisible()) repaint();
}

void TLabelBase::SetTransparent(bool transparent)
{
    if (transparent == transparent_) return;
    transparent_ = transparent;
    update();
}

void TLabelBase::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    DoMouseEnter();
}

void TLabelBase::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    DoMouseLeave();
}

// The hook comes first, so OnMouseEnter already finds the hover look in place.
void TLabelBase::DoMouseEnter()
{
    MouseEntered();
    CallHandler(OnMouseEnter);
}

void TLabelBase::DoMouseLeave()
{
    MouseLeft();
    CallHandler(OnMouseExit);
}

TDrawLabel::TDrawLabel(QWidget* parent) : TLabelBase(parent), frame_(new TPanelFrame(this))
{
    resize(65, 17);
    connect(frame_, &TPanelFrame::changed, this, &TDrawLabel::FrameLookChanged);
    connect(frame_, &TPanelFrame::layoutChanged, this, qOverload<>(&QWidget::update));
}

void TDrawLabel::SetLayout(TTextLayout layout)
{
    if (layout == layout_) return;
    layout_ = layout;
    update();
}

void TDrawLabel::SetCentered(bool centered)
{
    if (centered == Centered()) return;
    SetLayout(centered ? tlCenter : tlTop);
}

void TDrawLabel::SetWordWrap(bool wordWrap)
{
    if (wordWrap == wordWrap_) return;
    wordWrap_ = wordWrap;
    update();
}

void TDrawLabel::SetMargins(int margins)
{
    margins = std::max(0, margins);
    if (margins == margins_) return;
    margins_ = margins;
    update();
}

void TDrawLabel::SetWebStyle(bool webStyle)
{
    if (webStyle == webStyle_) return;
    webStyle_ = webStyle;
    update();
}

TRect TDrawLabel::ClientRect() const
{
    return frame_->InnerRect({0, 0, width(), height()});
}

QFont TDrawLabel::CaptionFont() const
{
    QFont f = font();
    if (hoverUnderline_) f.setUnderline(true);
    return f;
}

// Left and top add no flag, as DT_LEFT and DT_TOP are 0 in DrawText. A new label wraps,
// left-aligned and vertically centred: DT_WORDBREAK | DT_VCENTER.
unsigned TDrawLabel::CaptionFlags() const
{
    unsigned flags = wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE | DT_END_ELLIPSIS;
    if (Alignment() == taRightJustify) flags |= DT_RIGHT;
    else if (Alignment() == taCenter) flags |= DT_CENTER;
    if (layout_ == tlCenter) flags |= DT_VCENTER;
    else if (layout_ == tlBottom) flags |= DT_BOTTOM;
    return flags;
}

void TDrawLabel::DrawCaption(TCanvas& canvas, TRect rect, unsigned flags) const
{
    TMarkup text = CaptionMarkup();
    canvas.AssignFont(CaptionFont(), FontColor());
    if (!isEnabled()) {
        canvas.SetFontColor(clGrayText);
        const TColor background = Color();
        // Colours set by tags would override clGrayText, so they are mixed with the background
        // instead.
        const TColorTagProc fade = [background](TColor& c) { c = MixColors(c, background); };
        text = ReplaceHighlightTags(ReplaceColorTags(text, fade), fade);
    }
    const TMarginParams margins{20, 0, margins_, margins_, 0};
    DrawMarkupTextEx(canvas, text, rect, &margins, flags);
}

QString TDrawLabel::SpokenText() const
{
    return MarkupPlainText(CaptionMarkup()).trimmed();
}

// The 1 by 1 image only supplies a painter, and DT_CALCRECT asks for the size alone. The margins
// must match those in DrawCaption, or lines would break at other places than on screen.
int TDrawLabel::CaptionHeight() const
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    TCanvas canvas(painter, Color());
    canvas.AssignFont(CaptionFont(), FontColor());
    TRect measured{0, 0, ClientRect().Width(), 0};
    const TMarginParams margins{20, 0, margins_, margins_, 0};
    return DrawMarkupTextEx(canvas, CaptionMarkup(), measured, &margins,
                            (CaptionFlags() & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
}

void TDrawLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCanvas canvas(painter, Color());
    const TRect all{0, 0, width(), height()};
    if (Transparent()) {
        canvas.SetBrushStyle(bsClear);
    } else {
        canvas.SetBrushStyle(bsSolid);
        canvas.SetBrushColor(Color());
        canvas.FillRect(all);
    }
    frame_->Paint(all, canvas, Color());
    DrawCaption(canvas, frame_->InnerRect(all), CaptionFlags());
}

void TDrawLabel::MouseEntered()
{
    // Without the hovering_ test a second enter would save clActiveCaption as the label's own
    // colour, and MouseLeft would put that back for good.
    if (!webStyle_ || hovering_) return;
    hovering_ = true;
    hoverSavedColor_ = colors_.OwnFontColor();
    colors_.SetFontColor(clActiveCaption);
    hoverUnderline_ = isEnabled();
    update();
}

// Does not test webStyle_, so a label whose WebStyle is switched off under the mouse still gets
// its colour back.
void TDrawLabel::MouseLeft()
{
    if (!hovering_) return;
    hovering_ = false;
    colors_.SetFontColor(hoverSavedColor_);
    hoverUnderline_ = false;
    update();
}

void TDrawLabel::mouseReleaseEvent(QMouseEvent* event)
{
    TLabelBase::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The hover look is undone while the handler runs: it may open a modal window.
    DoMouseLeave();
    if (OnClick) OnClick();
    // The cursor is read anew because it may have moved while the handler ran.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (ClientRect().ToQRect().contains(cursor)) DoMouseEnter();
}

void TDrawLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    TLabelBase::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick();
}

// Repaints just the frame: the XOR of the whole rectangle and the one inset by w leaves a band w
// wide. At 65 by 17 with w = 1 that is 1105 - 945 = 160 pixels.
void TDrawLabel::FrameLookChanged()
{
    if (!parentWidget() || !isVisible()) return;
    const QRect all = rect();
    const int w = frame_->Width();
    repaint(QRegion(all).xored(QRegion(all.adjusted(w, w, -w, -w))));
}

TTitleLabel::TTitleLabel(QWidget* parent) : TLabelBase(parent)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    f.setBold(true);
    setFont(f);
    resize(130, 21);
}

void TTitleLabel::SetCentered(bool centered)
{
    if (centered == centered_) return;
    centered_ = centered;
    update();
}

// Holds one entry per code point, so a surrogate pair counts once. Widths of 9, 4 and 8 for "A B"
// become 8, 4 and 7, in total 19.
QList<int> TTitleLabel::Advances() const
{
    const QFontMetrics metrics(font());
    QList<int> advances;
    for (const char32_t c : Caption().toStdU32String()) {
        const char32_t glyph = DisplayGlyph(c);
        const int width = metrics.horizontalAdvance(QString::fromUcs4(&glyph, 1));
        advances << (c == U' ' ? width : width - 1);
    }
    return advances;
}

int TTitleLabel::TextWidth() const
{
    const QList<int> advances = Advances();
    return std::accumulate(advances.begin(), advances.end(), 0);
}

void TTitleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCanvas canvas(painter, Color());
    TRect r{0, 0, width(), height()};
    if (!Transparent()) canvas.FillRect(r, Color());
    canvas.AssignFont(font(), FontColor());
    canvas.SetBrushStyle(bsClear);
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height() + metrics.leading();
    const QList<int> advances = Advances();
    // Returns only after the background is filled, so emptying the caption wipes the old title
    // from an opaque label.
    if (advances.isEmpty()) return;
    const int total = std::accumulate(advances.begin(), advances.end(), 0);
    if (centered_) r.Top += (r.Height() - lineHeight) / 2;
    // r.Left is still 0, so r.Width() is the full label width. At 130 wide, a title of 100 starts
    // at 30 right-aligned or 15 centred; one of 150 starts at -20 or -10 and loses its beginning.
    if (Alignment() == taRightJustify) r.Left = r.Width() - total;
    else if (Alignment() == taCenter) r.Left = (r.Width() - total) / 2;
    canvas.TextOutSpaced(r.Left, r.Top, Caption(), advances);
}

} // namespace norva
