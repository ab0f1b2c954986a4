#pragma once

#include "platform/Markup.h"
#include "ui/Canvas.h"
#include "ui/Colors.h"
#include "ui/ImageList.h"

#include <QComboBox>
#include <QPointer>
#include <functional>

namespace norva {

class TNorvaComboBox;

// The state of an item being drawn.
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 0x0001,
    odDisabled = 0x0004,
    odFocus = 0x0010,
    odComboBoxEdit = 0x1000,  // the closed control's own field
};
using TOwnerDrawState = unsigned;

// (Control, Index, Rect, State, ComboItem); replaces the built-in item drawing.
using TDrawComboItemEvent =
    std::function<void(TNorvaComboBox* control, TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state,
                       bool comboItem)>;
// (Sender, Index, var Item, var ImageIndex): last word on an item's picture.
using TGetItemImageIndexEvent =
    std::function<void(TNorvaComboBox* sender, int index, QString& item, int& imageIndex)>;

// A drop-down list that draws its items itself: markup-text items, "-"
// separators, pictures or bullets, striped rows and an optional flat frame
// with its own drop-down button. Typing never selects an item; the arrow and
// paging keys open the list.
class TNorvaComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TNorvaComboBox(QWidget* parent = nullptr);

    bool WebText() const { return webText_; }
    void SetWebText(bool on);
    bool Zebra() const { return zebra_; }
    void SetZebra(bool on);
    bool Bullets() const { return bullets_; }
    void SetBullets(bool on);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    // clNone: the system look; clDefault: clBtnShadow.
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor color);
    bool Flat() const { return flat_; }
    void SetFlat(bool on);
    bool ShowBorder() const { return showBorder_; }
    void SetShowBorder(bool on);
    bool DrawFocusRectOnSelected() const { return drawFocusRectOnSelected_; }
    void SetDrawFocusRectOnSelected(bool on);
    // The open list is as wide as the control, or DropDownWidth when that is wider.
    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int width);
    // Rows the open list shows before it scrolls.
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count); }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Appends an item of markup text whose literal pieces are drawn as they
    // are; its text (itemText) is every piece as it stands.
    void AddMarkupItem(const TMarkup& item);
    // The item as it is drawn with WebText: as given to AddMarkupItem, else
    // its text read as markup.
    TMarkup ItemMarkup(int index) const;
    // The item as a reader of the screen hears it: its plain text with
    // WebText, else its text.
    QString ItemPlainText(int index) const;

    // The picture of an item (-1: none); may shorten the item text. See the
    // "&<digits> " prefix, the item object's "ImageIndex" property and OnItemImageIndex.
    int GetItemImageIndex(int index, QString& item) const;

    // Draws one item as the list and the closed field do (also for tests and
    // for OnDrawItem handlers that want the built-in look for some items). On
    // a widget the item is drawn through an offscreen image, so that a
    // disabled control's pictures can be blended with what lies beneath.
    void DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state);
    void DefaultDrawItem(TCanvas& canvas, int index, TRect rect, bool comboItem, TOwnerDrawState state);

    TDrawComboItemEvent OnDrawItem;
    TGetItemImageIndexEvent OnItemImageIndex;

    void showPopup() override;
    void hidePopup() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The list closed; itemIndexChanged tells whether it left another item selected.
    void CloseUp(bool itemIndexChanged);
    // A typed character, which is otherwise discarded.
    void KeyPress(const QString& text);
    void KillFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // DrawItem's work, on a canvas whose pixels can be read back.
    void PaintItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state);
    // Moves and sizes the list Qt has just opened.
    void PlaceDropDown();
    // The border colour to paint with (clDefault resolved).
    TColor FrameColor() const;
    void FinishCloseUp();
    int ButtonWidth() const;
    bool ActiveLook() const;
    void PaintFlat(QPainter& painter);
    void PaintButton(TCanvas& canvas);
    void PaintFrame(TCanvas& canvas);
    void PaintButtonFrame(TCanvas& canvas);
    TRect FieldRect() const;
    TOwnerDrawState FieldState() const;

    bool webText_ = false;
    bool zebra_ = true;
    bool bullets_ = false;
    QPointer<TImageList> images_;
    TColor borderColor_ = clNone;
    bool flat_ = false;
    bool showBorder_ = true;
    bool drawFocusRectOnSelected_ = false;
    int dropDownWidth_ = 0;
    int itemHeight_ = 16;
    TColor color_ = clWindow;

    bool hover_ = false;
    bool listOpen_ = false;
    int indexAtOpen_ = -1;
    bool selectionMade_ = false;
};

} // namespace norva
