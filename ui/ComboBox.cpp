/*
 * Draws a drop-down box whose list rows and closed field share one item painter, with markup,
 * images, bullets, separators and alternate row shading. The delegate and paintEvent both lead to
 * DrawItem; PaintItem sets brush and font, hands over to OnDrawItem or DefaultDrawItem and adds
 * the focus mark last. Opening records the current index, and closing is completed from the event
 * loop, where FinishCloseUp restores that index unless activated was raised in between. In flat
 * mode the control paints its own frame and button, otherwise the style does.
 */
#include "ui/ComboBox.h"

#include "ui/ImageList.h"
#include "ui/MarkupText.h"
#include "ui/Shading.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTimer>

namespace norva {

namespace {

const QString kSeparator = QStringLiteral("-");
// Where an item made by AddMarkupItem keeps its pieces.
constexpr int kMarkupRole = Qt::UserRole + 1;

void FrameRing(TCanvas& canvas, const TRect& r, TColor color)
{
    canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, color);
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, color);
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, color);
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, color);
}

// Two-coloured edge: topLeft along the top and left, bottomRight along the others.
void Edge(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, topLeft);
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, topLeft);
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}

TRect Shrunk(const TRect& r, int by)
{
    return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

void DrawArrow(QPainter& painter, int x, int y, TColor outline, TColor fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ToQColor(outline));
    painter.setBrush(ToQColor(fill));
    const QPoint corners[] = {{x - 3, y - 1}, {x + 3, y - 1}, {x, y + 2}};
    painter.drawPolygon(corners, 3);
    painter.restore();
}

// The list rows go through the control's own item drawing.
class TComboItemDelegate : public QStyledItemDelegate {
public:
    explicit TComboItemDelegate(TNorvaComboBox* combo)
        : QStyledItemDelegate(combo)
        , combo_(combo)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TCanvas canvas(*painter, combo_->Color());
        // The highlighted row of the open list is the one the list would
        // select, so it is drawn as the focused current item.
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected | odFocus;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        combo_->DrawItem(canvas, index.row(), TRect::FromQRect(option.rect), state);
    }

    // Rows take the list's width and end in an ellipsis; the raw text (tags
    // and all) must not widen the list or make it scroll sideways.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(0, combo_->ItemHeight());
    }

private:
    TNorvaComboBox* combo_;
};

// Some styles, the default one among them, pop the list up over the field
// like a menu: they show every item whatever the row count, widen the list
// to the items' raw texts and scroll it with arrow strips. This control's
// list is an ordinary drop-down list with a scroll bar.
class TDropDownListStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of its base style, so it gets a new instance of the
    // application's style rather than the shared one.
    explicit TDropDownListStyle(QWidget* owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
        // QWidget::setStyle takes no ownership; the parent link is what deletes this style with
        // its combo box.
        setParent(owner);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TNorvaComboBox::TNorvaComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Before the list exists: it takes its kind from the style it finds.
    setStyle(new TDropDownListStyle(this));
    setItemDelegate(new TComboItemDelegate(this));
    setMaxVisibleItems(8);
    // Only a choice made in the open list counts as one; closing it any other way cancels.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { selectionMade_ = true; });
}

void TNorvaComboBox::SetWebText(bool on)
{
    if (on != webText_) {
        webText_ = on;
        update();
    }
}

void TNorvaComboBox::SetZebra(bool on)
{
    if (on != zebra_) {
        zebra_ = on;
        if (listOpen_)
            view()->viewport()->update();
    }
}

void TNorvaComboBox::SetBullets(bool on)
{
    bullets_ = on;
    update();
}

void TNorvaComboBox::SetImages(TImageList* images)
{
    if (images_ == images)
        return;
    if (images_)
        disconnect(images_, nullptr, this, nullptr);
    images_ = images;
    if (images_)
        connect(images_, &TImageList::changed, this, qOverload<>(&QWidget::update));
    update();
}

void TNorvaComboBox::SetBorderColor(TColor color)
{
    if (color != borderColor_) {
        borderColor_ = color;
        update();
    }
}

void TNorvaComboBox::SetFlat(bool on)
{
    flat_ = on;
    update();
}

void TNorvaComboBox::SetShowBorder(bool on)
{
    if (on != showBorder_) {
        showBorder_ = on;
        update();
    }
}

void TNorvaComboBox::SetDrawFocusRectOnSelected(bool on)
{
    if (on != drawFocusRectOnSelected_) {
        drawFocusRectOnSelected_ = on;
        update();
    }
}

void TNorvaComboBox::SetDropDownWidth(int width)
{
    // This is a minimum for the list: PlaceDropDown reads it at the next opening and does not go
    // below the control's own width.
    dropDownWidth_ = width;
}

void TNorvaComboBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    updateGeometry();
    update();
}

void TNorvaComboBox::SetColor(TColor color)
{
    color_ = color;
    update();
}

void TNorvaComboBox::AddMarkupItem(const TMarkup& item)
{
    // The joined text serves as the ordinary item text, while the pieces go under their own role;
    // Qt::UserRole stays free for the object that GetItemImageIndex looks up there.
    addItem(QString::fromStdString(item.Joined()));
    setItemData(count() - 1, QVariant::fromValue(item), kMarkupRole);
}

TMarkup TNorvaComboBox::ItemMarkup(int index) const
{
    const QVariant markup = itemData(index, kMarkupRole);
    return markup.canConvert<TMarkup>() ? markup.value<TMarkup>() : TMarkup(itemText(index).toStdString());
}

QString TNorvaComboBox::ItemPlainText(int index) const
{
    return webText_ ? MarkupPlainText(ItemMarkup(index)) : itemText(index);
}

// Takes the image from a "&number" prefix in the text or, failing that, from the ImageIndex
// property of an object in the item's data; -1 means no image. OnItemImageIndex is called last
// with the outcome. The prefix is cut out of item, so callers must go on with the changed text.
int TNorvaComboBox::GetItemImageIndex(int index, QString& item) const
{
    if (!images_ || index < 0 || index >= count())
        return -1;
    int result = -1;
    qsizetype digits = 0;
    if (item.size() > 1 && item.at(0) == u'&')
        while (1 + digits < item.size() && item.at(1 + digits).isDigit() && item.at(1 + digits).unicode() < 128)
            ++digits;
    // The number and one character after it are removed: "&12 Text" gives image 12 and leaves
    // "Text". Unlike the property's value, this number is not checked against the image count
    // here; DefaultDrawItem does that before drawing.
    if (digits > 0) {
        result = item.mid(1, digits).toInt();
        item.remove(0, digits + 2);
    } else if (auto* object = itemData(index, Qt::UserRole).value<QObject*>()) {
        bool ok = false;
        const int value = object->property("ImageIndex").toInt(&ok);
        if (ok && value >= 0 && value < images_->Count())
            result = value;
    }
    if (OnItemImageIndex)
        OnItemImageIndex(const_cast<TNorvaComboBox*>(this), index, item, result);
    return result;
}

void TNorvaComboBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)
{
    DrawThroughImage(canvas, rect, [&](TCanvas& target) { PaintItem(target, index, rect, state); });
}

void TNorvaComboBox::PaintItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)
{
    canvas.AssignFont(font(), clWindowText);
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(color_);
    const bool comboItem = state == odComboBoxEdit;
    // Zebra shading darkens the second, fourth and further even rows, a channel of 255 to 239, and
    // needs at least three items.
    if (zebra_ && !comboItem && index % 2 == 1 && count() > 2)
        canvas.SetBrushColor(ShadeColor(canvas.BrushColor(), 120));
    const bool valid = index >= 0 && index < count();
    if (valid && (state & odSelected) && hasFocus() && index == currentIndex())
        state |= odFocus;
    if (state & odFocus) {
        canvas.SetBrushColor(clHighlight);
        canvas.SetFontColor(clHighlightText);
    }

    if (index < 0)
        canvas.FillRect(rect);
    else if (OnDrawItem)
        OnDrawItem(this, canvas, index, rect, state, comboItem);
    else
        DefaultDrawItem(canvas, index, rect, comboItem, state);

    // The mark goes on after the content so that neither OnDrawItem nor the default painting
    // covers it. A focused row without the dotted rectangle falls through to the ring below when
    // it is selected.
    if ((state & odFocus) && drawFocusRectOnSelected_) {
        QPainter& painter = canvas.Painter();
        painter.save();
        painter.setPen(QPen(ToQColor(clHighlightText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel larger than its size, so it is reduced to
        // stay inside the row.
        painter.drawRect(rect.ToQRect().adjusted(0, 0, -1, -1));
        painter.restore();
    } else if (valid && (state & odSelected) && itemText(index) != kSeparator) {
        FrameRing(canvas, rect, HighlightShade());
    }
}

void TNorvaComboBox::DefaultDrawItem(TCanvas& canvas, int index, TRect r, bool, TOwnerDrawState state)
{
    if (index < 0 || index >= count())
        return;
    QString text = itemText(index);
    TRect picture{};
    TRect textCell = r;
    int imageIndex = -1;
    if (images_) {
        // This may shorten text by its prefix; the tests below use the shortened form, so "&3 -"
        // is also drawn as a separator.
        imageIndex = GetItemImageIndex(index, text);
        // The image column leaves one pixel on each side: 16-pixel images take 18. It is reserved
        // even when the item has no image, which keeps the texts aligned.
        picture = {r.Left, r.Top, r.Left + images_->Width() + 2, r.Bottom};
        textCell.Left = picture.Right;
    } else if (bullets_) {
        picture = {r.Left, r.Top, r.Left + 14, r.Bottom};
        textCell.Left = picture.Right;
    }

    if (text == kSeparator) {
        canvas.FillRect(r, color_);
        const int middle = (r.Top + r.Bottom) / 2;
        canvas.SetPenColor(clGrayText);
        canvas.SetPenStyle(psSolid);
        canvas.SetPenWidth(1);
        canvas.Line(r.Left + 1, middle, r.Right - 1, middle);
        return;
    }

    canvas.FillRect(r);
    canvas.SetBrushStyle(bsClear);
    if (!isEnabled())
        canvas.SetFontColor(clGrayText);

    if (images_ && imageIndex >= 0 && imageIndex < images_->Count()) {
        // Centres a lower image in the row: 16 pixels in a row of 20 start 2 pixels down. A taller
        // image starts at the row's top.
        if (images_->Height() < picture.Height()) {
            picture.Top += (picture.Height() - images_->Height()) / 2;
            picture.Bottom = picture.Top + images_->Height();
        }
        images_->Draw(canvas, picture.Left + 1, picture.Top, imageIndex);
        if (!isEnabled())
            BlendRect(canvas, picture, color_);
    } else if (bullets_) {
        // Reached with an image list too: an item without a usable image gets its bullet in the
        // image column.
        DrawSingleLineText(canvas, QStringLiteral("•"), picture, &DefaultDrawTextParams(), DT_CENTER);
    }

    if (webText_ && text.contains(u'<')) {
        // The stored pieces match just the unchanged item text; once a prefix is removed, the
        // markup is rebuilt from the shortened text as one piece.
        TMarkup markup = text == itemText(index) ? ItemMarkup(index) : TMarkup(text.toStdString());
        // Lightened tag colours stay readable on the highlight.
        if (state & odFocus)
            markup = ReplaceColorTags(markup, [](TColor& color) { color = AdjustLuminance(color, 75); });
        DrawMarkupTextEx(canvas, markup, textCell, &DefaultDrawTextParams(),
                         DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    } else {
        DrawSingleLineText(canvas, text, textCell, &DefaultDrawTextParams(), DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

void TNorvaComboBox::showPopup()
{
    // The state is recorded before Qt opens the list. selectionMade_ is cleared because activated
    // can also be raised while the list is closed.
    indexAtOpen_ = currentIndex();
    selectionMade_ = false;
    listOpen_ = true;
    QComboBox::showPopup();
    PlaceDropDown();
}

void TNorvaComboBox::PlaceDropDown()
{
    QWidget* list = view()->window();
    if (!list->isVisible())
        return;
    // Whatever the list has around its rows (frames, margins) stays as Qt made it.
    const int chrome = list->height() - view()->viewport()->height();
    // A short list shrinks to its items, a long one stops at the limit: 20 items of 16 pixels with
    // a limit of 8 and a chrome of 2 give a height of 130.
    const int rows = std::min(count(), std::max(1, maxVisibleItems()));
    const QSize size(std::max(width(), dropDownWidth_), rows * itemHeight_ + chrome);
    // QRect's bottom() and right() name the last pixel inside, hence the + 1 below. On a screen
    // with rows 0 to 1039, a 22-pixel field at 1000 with a list of 130 would end at 1152, so the
    // list goes above, at 870.
    const QRect screen = this->screen()->availableGeometry();
    const QPoint fieldTop = mapToGlobal(QPoint(0, 0));
    QPoint at(fieldTop.x(), fieldTop.y() + height());
    // Above the field only when the list fits there and not below it.
    if (at.y() + size.height() > screen.bottom() + 1 && fieldTop.y() - size.height() >= screen.top())
        at.setY(fieldTop.y() - size.height());
    // The left edge wins: a list wider than the screen starts there and runs out on the right.
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
    list->setGeometry(QRect(at, size));
    view()->scrollTo(view()->currentIndex());
}

void TNorvaComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!listOpen_)
        return;
    listOpen_ = false;
    // Qt closes the list before it applies the chosen item; the close-up is
    // reported once the choice (if any) is in place.
    QTimer::singleShot(0, this, &TNorvaComboBox::FinishCloseUp);
}

void TNorvaComboBox::FinishCloseUp()
{
    update(QRect(width() - ButtonWidth(), 0, ButtonWidth(), height()).adjusted(1, 1, -1, -1));
    // No choice was made, so the index from the opening comes back, unless it was -1 or items were
    // removed meanwhile and it no longer exists.
    if (!selectionMade_ && indexAtOpen_ >= 0 && indexAtOpen_ < count())
        setCurrentIndex(indexAtOpen_);
    selectionMade_ = false;
    // Sent once the index is final. Choosing the item that was already current reports false.
    emit CloseUp(currentIndex() != indexAtOpen_);
}

void TNorvaComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // These keys open the list instead of moving the selection in the closed field.
        showPopup();
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Printable input, the blank (32) included, is passed on as KeyPress and kept from QComboBox,
    // whose search by typed letters therefore does not run. Control codes, delete (127) and Ctrl
    // or Alt combinations still reach it.
    if (!text.isEmpty() && text.at(0).unicode() > 31 && text.at(0).unicode() != 127
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit KeyPress(text);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TNorvaComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    update();
}

void TNorvaComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    update();
    QTimer::singleShot(0, this, &TNorvaComboBox::KillFocus);
}

void TNorvaComboBox::enterEvent(QEnterEvent* event)
{
    QComboBox::enterEvent(event);
    if (isEnabled()) {
        hover_ = true;
        update();
    }
}

void TNorvaComboBox::leaveEvent(QEvent* event)
{
    QComboBox::leaveEvent(event);
    if (isEnabled()) {
        hover_ = false;
        update();
    }
}

int TNorvaComboBox::ButtonWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize TNorvaComboBox::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    // The 6 pixels are the 3 above and 3 below that FieldRect leaves around a flat field.
    size.setHeight(std::max(size.height(), itemHeight_ + 6));
    return size;
}

QSize TNorvaComboBox::minimumSizeHint() const
{
    QSize size = QComboBox::minimumSizeHint();
    size.setHeight(std::max(size.height(), itemHeight_ + 6));
    return size;
}

TRect TNorvaComboBox::FieldRect() const
{
    if (flat_)
        return {3, 3, width() - ButtonWidth() - 3, height() - 3};
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return TRect::FromQRect(style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
}

void TNorvaComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (flat_) {
        PaintFlat(painter);
        return;
    }
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style supplies just frame and button; DrawItem paints
    // the content over them.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    TCanvas canvas(painter, color_);
    DrawItem(canvas, currentIndex(), FieldRect(), FieldState());
}

TOwnerDrawState TNorvaComboBox::FieldState() const
{
    TOwnerDrawState state = odComboBoxEdit;
    if (hasFocus())
        state |= odSelected | odFocus;
    if (!isEnabled())
        state |= odDisabled;
    return state;
}

TColor TNorvaComboBox::FrameColor() const
{
    return borderColor_ == clDefault ? clBtnShadow : borderColor_;
}

bool TNorvaComboBox::ActiveLook() const
{
    // An open list keeps the active look even if the focus has gone to the list. Hovering counts
    // just for a clNone border with showBorder_ set.
    const bool active = hasFocus() || listOpen_;
    if (borderColor_ == clNone)
        return active || (showBorder_ && hover_);
    return active;
}

void TNorvaComboBox::PaintFlat(QPainter& painter)
{
    // The order matters: the frames come last because their rings overlap the edges of the button
    // and the background fill.
    TCanvas canvas(painter, color_);
    canvas.FillRect(TRect::FromQRect(rect()), color_);
    PaintButton(canvas);
    DrawItem(canvas, currentIndex(), FieldRect(), FieldState());
    PaintFrame(canvas);
    PaintButtonFrame(canvas);
}

void TNorvaComboBox::PaintButton(TCanvas& canvas)
{
    // Shrinking by one leaves room for the frame. At 120 by 22 with a 17-pixel button, b runs from
    // 104 to 119 and the arrow is centred on 110, 11.
    const TRect b = Shrunk({width() - ButtonWidth(), 0, width(), height()}, 1);
    const int x = (b.Left + b.Right) / 2 - 1;
    const int y = (b.Top + b.Bottom) / 2;
    if (borderColor_ == clNone) {
        canvas.FillRect(b, clBtnFace);
        DrawArrow(canvas.Painter(), x, y, isEnabled() ? clBtnText : clGrayText, isEnabled() ? clBtnText : clGrayText);
        return;
    }
    // An open list shows this half-way tone; a closed one averages again and so carries a quarter
    // of the frame colour.
    const TColor base = AverageColors(FrameColor(), color_);
    if (listOpen_)
        GradientFill(canvas, b, 8, false, false, base);
    else
        GradientFill(canvas, b, 8, true, false, AverageColors(base, color_));
    DrawArrow(canvas.Painter(), x, y, clWindowText, clBtnShadow);
}

void TNorvaComboBox::PaintFrame(TCanvas& canvas)
{
    TRect r = TRect::FromQRect(rect());
    const bool active = ActiveLook();
    // With clNone the frame is three rings deep, which is what the 3-pixel inset of FieldRect
    // leaves room for.
    if (borderColor_ == clNone) {
        if (active) {
            Edge(canvas, r, clBtnShadow, clBtnHighlight);
            FrameRing(canvas, Shrunk(r, 1), clBtnFace);
        } else {
            const TColor ring = showBorder_ ? clBtnFace : clWindow;
            FrameRing(canvas, r, ring);
            FrameRing(canvas, Shrunk(r, 1), ring);
        }
        FrameRing(canvas, Shrunk(r, 2), clWindow);
        return;
    }
    FrameRing(canvas, r, FrameColor());
    FrameRing(canvas, Shrunk(r, 1), active ? ShadeColor(color_, 120) : color_);
}

void TNorvaComboBox::PaintButtonFrame(TCanvas& canvas)
{
    QPainter& painter = canvas.Painter();
    painter.save();
    // The button's face stays as drawn; only the ring around it is painted.
    painter.setClipRegion(QRegion(rect()).subtracted(
        QRect(QPoint(width() - ButtonWidth() + 4, 4), QPoint(width() - 5, height() - 5))));
    // The ring's left side falls on the button's first column: with width 120 and a 17-pixel
    // button it runs from 103 to 118. The last branch fills a whole rectangle, and the clip is
    // what limits it to a ring.
    const TRect q = Shrunk({width() - ButtonWidth() - 2, 0, width(), height()}, 2);
    if (borderColor_ != clNone)
        FrameRing(canvas, q, AverageColors(FrameColor(), color_));
    else if (ActiveLook())
        listOpen_ ? FrameRing(canvas, q, clBtnShadow) : Edge(canvas, q, clBtnHighlight, clBtnShadow);
    else
        canvas.FillRect(Shrunk(q, 1), showBorder_ ? clBtnFace : clWindow);
    painter.restore();
}

} // namespace norva
