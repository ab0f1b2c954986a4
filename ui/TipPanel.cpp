/*
 * Lays out and paints a picture with a caption beside it. PaintContents takes the first that
 * applies of no picture, the image list, the panel's own image and the bulb, moves the left edge
 * past it and gives the rest to the text. Measuring and drawing both go through DrawTipText, so
 * they agree on whether the caption is markup. The setters store a value and request a repaint;
 * layout is worked out anew at each paint.
 */
#include "ui/TipPanel.h"

#include "ui/MarkupText.h"
#include "ui/TipIcons.h"

#include <QEvent>

namespace norva {

namespace {

unsigned AlignmentFlags(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

TNorvaTipPanel::TNorvaTipPanel(QWidget* parent) : TFramedPanel(parent)
{
    SetAlignment(taLeftJustify);
    SetParentColor(true);
}

void TNorvaTipPanel::SetImage(const QImage& image)
{
    image_ = image;
    // A null image brings the built-in bulb back.
    imageAssigned_ = !image.isNull();
    update();
}

void TNorvaTipPanel::SetImages(TImageList* images)
{
    if (images == images_) return;
    // Without this the old list would go on repainting the panel.
    if (images_) disconnect(images_, nullptr, this, nullptr);
    images_ = images;
    // QPointer forgets a list that is destroyed; the panel repaints without it.
    if (images_) {
        connect(images_, &TImageList::changed, this, &TNorvaTipPanel::ImagesChanged);
        connect(images_, &QObject::destroyed, this, &TNorvaTipPanel::ImagesChanged);
    }
    ImagesChanged();
}

void TNorvaTipPanel::SetImageIndex(int index)
{
    if (index == imageIndex_) return;
    imageIndex_ = index;
    // The index is kept even without a list and applies once one is set.
    if (images_) update();
}

void TNorvaTipPanel::SetNoImage(bool noImage)
{
    if (noImage == noImage_) return;
    noImage_ = noImage;
    update();
}

void TNorvaTipPanel::SetVertCenter(bool vertCenter)
{
    if (vertCenter == vertCenter_) return;
    vertCenter_ = vertCenter;
    update();
}

void TNorvaTipPanel::SetWebStyle(bool webStyle)
{
    if (webStyle == webStyle_) return;
    webStyle_ = webStyle;
    update();
}

void TNorvaTipPanel::ImagesChanged()
{
    update();
}

void TNorvaTipPanel::changeEvent(QEvent* event)
{
    // The built-in bulb follows the enabled state.
    if (event->type() == QEvent::EnabledChange) update();
    TFramedPanel::changeEvent(event);
}

const QImage& TNorvaTipPanel::Picture() const
{
    return imageAssigned_ ? image_ : TipBulb(isEnabled());
}

bool TNorvaTipPanel::DrawnAsMarkup() const
{
    const QString caption = Caption();
    // Both brackets are required, so a caption such as "a < b" is drawn as plain text even with
    // WebStyle on.
    return webStyle_ && caption.contains(u'<') && caption.contains(u'>');
}

QString TNorvaTipPanel::SpokenText() const
{
    // Uses the same test as the drawing, so a screen reader gets the tags removed exactly when the
    // panel interprets them.
    return DrawnAsMarkup() ? MarkupPlainText(CaptionMarkup()).trimmed() : TFramedPanel::SpokenText();
}

int TNorvaTipPanel::DrawTipText(TCanvas& canvas, TRect& rect, unsigned flags) const
{
    const QString caption = Caption();
    if (DrawnAsMarkup()) {
        const QFont f = font();
        return DrawMarkupText(canvas, &f, FontColor(), CaptionMarkup(), flags, true, rect);
    }
    return DrawPlainTextEx(canvas, caption, rect, nullptr, flags);
}

void TNorvaTipPanel::PaintContents(TCanvas& canvas)
{
    TRect r = ClientRect();
    canvas.FillRect(r, Color());
    canvas.AssignFont(font(), FontColor());
    canvas.SetBrushStyle(bsClear);

    if (noImage_) {
        // Leaves room for the bar, which is drawn last because its height depends on the text.
        r.Left = 12;
    } else if (images_) {
        images_->Draw(canvas, r.Left, (r.Top + r.Bottom - images_->Height()) / 2, imageIndex_);
        // The text starts where the picture ends.
        r.Left += images_->Width();
    } else {
        const QImage& picture = Picture();
        if (!picture.isNull()) {
            canvas.DrawImage(r.Left, (r.Top + r.Bottom - picture.height()) / 2, picture);
            r.Left += picture.width();
        }
    }

    TRect t;
    unsigned flags;
    if (vertCenter_) {
        t = {r.Left + 2, r.Top, r.Right - 2, r.Bottom};
        if (!noImage_ && imageAssigned_) t.Left += 2;
        // A measuring pass that draws nothing and sets t to the size of the wrapped text. In a
        // panel 100 high, text 26 high is moved down by (100 - 26) / 2 = 37 and covers 37 to 63.
        // Text taller than the panel starts at the top and is cut at the bottom.
        DrawTipText(canvas, t, DT_CALCRECT | DT_WORDBREAK);
        if (r.Bottom < t.Bottom) {
            t.Bottom = r.Bottom;
        } else {
            const int down = (r.Bottom - t.Bottom) / 2;
            t.Top += down;
            t.Bottom += down;
        }
        // Measuring may narrow t to the text, so the full width is restored; right and centred
        // alignment depend on it.
        t.Right = r.Right - 2;
        flags = DT_WORDBREAK;
    } else {
        t = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
        flags = DT_WORDBREAK | DT_END_ELLIPSIS;
    }
    // Saved before drawing, since DrawTipText takes t by reference and may change it.
    const int top = t.Top;
    const int h = DrawTipText(canvas, t, flags | AlignmentFlags(Alignment()));

    if (noImage_) {
        // Repeats the centring with the drawn height, so the bar stands level with the text.
        const int y = vertCenter_ ? r.Top + (r.Height() - h) / 2 : top;
        const TColor pen = canvas.PenColor();
        const int width = canvas.PenWidth();
        canvas.SetPenColor(isEnabled() ? clWindowText : clGrayText);
        canvas.SetPenWidth(2);
        canvas.Line(6, y, 6, y + h);
        // Restores the pen for whatever is drawn next on this canvas.
        canvas.SetPenColor(pen);
        canvas.SetPenWidth(width);
    }
}

} // namespace norva
