/*
 * Checks TNorvaComboBox in two ways: DrawItem paints single rows into an off-screen picture whose
 * pixels are compared, and shown widgets are driven by keys, an open list and grabs. init() builds
 * a new combo box before every slot and every data row, so items, pictures and handlers do not
 * carry over from one test to the next. A slot ending in _data fills a table, and the slot of the
 * same name without the suffix runs once for each row of it. Slots that need a real window first
 * wait until it is exposed, because popup geometry and key handling depend on that.
 */
#include "ui/ComboBox.h"
#include "ui/ImageList.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace norva;

namespace {

// The sampling points follow from this size: the middle of a row is (60, 8), and x = kRowWidth - 2
// = 118 lies to the right of a one-letter text.
constexpr int kRowWidth = 120;
constexpr int kRowHeight = 16;

// Draws one item the way the list does and returns the picture.
QImage DrawRow(TNorvaComboBox& combo, int index, TOwnerDrawState state)
{
    // RGB32 pixels read back as fully opaque, so they compare exactly with the values from Rgb().
    QImage image(kRowWidth, kRowHeight, QImage::Format_RGB32);
    // A pixel that DrawItem leaves untouched stays magenta, so a gap in the painting fails a
    // colour check instead of matching by luck.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    TCanvas canvas(painter, combo.Color());
    combo.DrawItem(canvas, index, TRect{0, 0, kRowWidth, kRowHeight}, state);
    return image;
}

// QColor::rgb() reports an opaque alpha, the same as a pixel of an RGB32 image; a direct compare
// of the two therefore works.
QRgb Rgb(TColor color)
{
    return ToQColor(color).rgb();
}

// Looks for one exact match. Blended edge pixels of text do not count, so callers need a picture
// or a font with solid areas of the colour.
bool HasPixel(const QImage& image, TColor color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == Rgb(color))
                return true;
    return false;
}

// Plays the object attached to an item. ImageIndex is a Qt property, so it can be read by name
// through a plain QObject pointer, without this type being known.
class ImageHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ImageIndex MEMBER imageIndex)
public:
    explicit ImageHolder(int index, QObject* parent)
        : QObject(parent)
        , imageIndex(index)
    {
    }
    int imageIndex;
};

} // namespace

class ComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Assigning the new combo box deletes the previous one together with its children, among them
    // any ImageHolder a row created.
    void init()
    {
        combo_ = std::make_unique<TNorvaComboBox>();
        // Row height and glyph pixels depend on the font, so it is named here instead of being
        // taken from the desktop settings.
        combo_->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        combo_->resize(200, 22);
    }

    // Draws the "-" item as selected, the state in which an ordinary item gets an outline. The
    // line must show at the middle (60, 8), while the top edge (60, 0) and the left edge (0, 8)
    // keep the control's own colour.
    void separatorIsALineWithoutOutline()
    {
        combo_->addItems({QStringLiteral("Полная установка"), QStringLiteral("-"), QStringLiteral("Обновление")});
        const QImage separator = DrawRow(*combo_, 1, odSelected);
        QCOMPARE(separator.pixel(kRowWidth / 2, kRowHeight / 2), Rgb(clGrayText));
        QCOMPARE(separator.pixel(kRowWidth / 2, 0), Rgb(combo_->Color()));
        QCOMPARE(separator.pixel(0, kRowHeight / 2), Rgb(combo_->Color()));

        // The counter-check: an ordinary item in the same state does have the outline at (60, 0),
        // so the separator's plain edge is not just a state that was ignored.
        const QImage item = DrawRow(*combo_, 0, odSelected);
        QCOMPARE(item.pixel(kRowWidth / 2, 0), Rgb(HighlightShade()));

        // Nothing skips the separator: it can be chosen like any other item.
        combo_->setCurrentIndex(1);
        QCOMPARE(combo_->currentIndex(), 1);
    }

    // With three items only the second row (index 1) is shaded; rows 0 and 2 stay plain. Two items
    // get no stripe even with zebra on.
    void stripesNeedMoreThanTwoItems_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("zebra");
        QTest::addColumn<bool>("striped");
        QTest::newRow("two items") << 2 << 1 << true << false;
        QTest::newRow("three items, second row") << 3 << 1 << true << true;
        QTest::newRow("three items, first row") << 3 << 0 << true << false;
        QTest::newRow("three items, third row") << 3 << 2 << true << false;
        QTest::newRow("stripes off") << 3 << 1 << false << false;
    }

    void stripesNeedMoreThanTwoItems()
    {
        QFETCH(int, items);
        QFETCH(int, row);
        QFETCH(bool, zebra);
        QFETCH(bool, striped);
        for (int i = 0; i < items; ++i)
            combo_->addItem(QStringLiteral("x"));
        combo_->SetZebra(zebra);
        const QImage image = DrawRow(*combo_, row, 0);
        const TColor expected = striped ? ShadeColor(clWindow, 120) : clWindow;
        // x = 118 is clear of the "x" text, so this reads the row's background and not a glyph.
        QCOMPARE(image.pixel(kRowWidth - 2, kRowHeight / 2), Rgb(expected));
        // The closed field is never striped.
        QCOMPARE(DrawRow(*combo_, row, odComboBoxEdit).pixel(kRowWidth - 2, kRowHeight / 2), Rgb(clWindow));
    }

    // The picture number comes from an "&<digits> " prefix or, failing that, from the ImageIndex
    // property of the item's object. The "shown" column is the text left over once a recognised
    // prefix is cut off.
    void itemPictureIndex_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("objectIndex");  // -1: no object
        QTest::addColumn<bool>("withImages");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::newRow("prefix") << "&3 Обновление" << -1 << true << 3 << "Обновление";
        // The test's list holds four pictures, yet 12 is returned as it stands: a prefix number is
        // not checked against the size of the list.
        QTest::newRow("prefix of two digits") << "&12 x" << -1 << true << 12 << "x";
        QTest::newRow("ampersand and letter") << "&Полная" << -1 << true << -1 << "&Полная";
        QTest::newRow("ampersand and letter asks the object") << "&Полная" << 2 << true << 2 << "&Полная";
        QTest::newRow("bare ampersand") << "&" << -1 << true << -1 << "&";
        QTest::newRow("object property") << "Полная" << 2 << true << 2 << "Полная";
        // The property, unlike the prefix, is checked: four pictures allow 0 to 3, so 4 becomes
        // -1.
        QTest::newRow("object property out of range") << "Полная" << 4 << true << -1 << "Полная";
        QTest::newRow("prefix wins over object") << "&1 x" << 2 << true << 1 << "x";
        // Without an image list the prefix is not parsed at all: the text keeps its "&3 " and the
        // object's index 2 is ignored as well.
        QTest::newRow("no image list") << "&3 x" << 2 << false << -1 << "&3 x";
    }

    void itemPictureIndex()
    {
        QFETCH(QString, item);
        QFETCH(int, objectIndex);
        QFETCH(bool, withImages);
        QFETCH(int, index);
        QFETCH(QString, shown);
        // combo_ outlives this local list. imageListGoneMeansNoPictures checks that the combo box
        // lets go of a list that has been destroyed.
        TImageList images(16, 16);
        for (int i = 0; i < 4; ++i)
            images.Add(QImage(16, 16, QImage::Format_RGB32));
        if (withImages)
            combo_->SetImages(&images);
        // Stays an invalid QVariant for -1, which is how an item without an object looks.
        QVariant data;
        // The explicit QObject* makes the variant hold the base pointer type instead of
        // ImageHolder*. The combo box is the parent and so deletes the holder.
        if (objectIndex >= 0)
            data = QVariant::fromValue<QObject*>(new ImageHolder(objectIndex, combo_.get()));
        combo_->addItem(item, data);
        // GetItemImageIndex edits this string in place, so it must be a variable; the second
        // compare reads what is left of it.
        QString text = combo_->itemText(0);
        QCOMPARE(combo_->GetItemImageIndex(0, text), index);
        QCOMPARE(text, shown);
    }

    // The handler runs after the prefix has been parsed: it receives 1 from "&1 a", and the values
    // it writes, 0 and "b", are the ones the caller gets.
    void eventHasTheLastWordOnPictures()
    {
        TImageList images(16, 16);
        combo_->SetImages(&images);
        combo_->addItem(QStringLiteral("&1 a"));
        combo_->OnItemImageIndex = [](TNorvaComboBox*, int, QString& item, int& imageIndex) {
            QCOMPARE(imageIndex, 1);
            item = QStringLiteral("b");
            imageIndex = 0;
        };
        QString text = combo_->itemText(0);
        QCOMPARE(combo_->GetItemImageIndex(0, text), 0);
        QCOMPARE(text, QStringLiteral("b"));
    }

    void imageListGoneMeansNoPictures()
    {
        auto images = std::make_unique<TImageList>(16, 16);
        combo_->SetImages(images.get());
        images.reset();
        QCOMPARE(combo_->Images(), nullptr);
    }

    // Item 0 is current before the list opens, since the first item added to an empty combo box
    // becomes current. Escape must go back to it, while Enter keeps item 2.
    void closingTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("finalIndex");
        QTest::newRow("escape cancels") << int(Qt::Key_Escape) << false << 0;
        QTest::newRow("enter chooses") << int(Qt::Key_Return) << true << 2;
    }

    void closingTheList()
    {
        QFETCH(int, key);
        QFETCH(bool, changed);
        QFETCH(int, finalIndex);
        combo_->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        combo_->show();
        QVERIFY(QTest::qWaitForWindowExposed(combo_.get()));
        QSignalSpy closeUp(combo_.get(), &TNorvaComboBox::CloseUp);

        combo_->showPopup();
        QAbstractItemView* view = combo_->view();
        QTRY_VERIFY(view->isVisible());
        // Moves only the highlight in the view; the combo box's own index is set separately below.
        view->setCurrentIndex(combo_->model()->index(2, 0));
        // The selection may follow the highlight while the list is open.
        combo_->setCurrentIndex(2);
        // The key goes to the view and not to the combo box, because the open list is what has the
        // keyboard.
        QTest::keyClick(view, Qt::Key(key));

        // Closing may need a turn of the event loop, hence the waiting compare. The signal's first
        // argument tells whether the choice changed.
        QTRY_COMPARE(closeUp.count(), 1);
        QCOMPARE(closeUp.at(0).at(0).toBool(), changed);
        QCOMPARE(combo_->currentIndex(), finalIndex);
    }

    // Typed letters are reported through KeyPress, one signal for each, and leave the index at 0.
    // The Down key opens the list instead of stepping to item 1.
    void keysOpenTheListAndTypingSelectsNothing()
    {
        combo_->addItems({QStringLiteral("Полная"), QStringLiteral("Общая"), QStringLiteral("Пользователь")});
        combo_->show();
        QVERIFY(QTest::qWaitForWindowExposed(combo_.get()));
        combo_->setFocus();
        QSignalSpy typed(combo_.get(), &TNorvaComboBox::KeyPress);

        QTest::keyClicks(combo_.get(), QStringLiteral("ob"));
        QCOMPARE(combo_->currentIndex(), 0);
        QCOMPARE(typed.count(), 2);
        QCOMPARE(typed.at(0).at(0).toString(), QStringLiteral("o"));

        QTest::keyClick(combo_.get(), Qt::Key_Down);
        QCOMPARE(combo_->currentIndex(), 0);
        QTRY_VERIFY(combo_->view()->isVisible());
        combo_->hidePopup();
    }

    // The wizard's setup types: long tagged items, six rows, a list exactly
    // as wide as the control and dropping below it.
    void openListBelowTheField_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("dropDownCount");
        QTest::addColumn<int>("dropDownWidth");
        QTest::addColumn<bool>("nearScreenBottom");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        // A width of 0 asks for nothing special, so the list takes the control's 396 pixels.
        QTest::newRow("more items than rows") << 12 << 6 << 0 << false << 6 << 396;
        // The row count is the smaller of the two numbers: 3 items with room for 6 give 3 rows and
        // no empty space.
        QTest::newRow("fewer items than rows") << 3 << 6 << 0 << false << 3 << 396;
        QTest::newRow("wider list asked") << 12 << 8 << 500 << false << 8 << 500;
        // The asked width can only widen the list: 200 is less than 396, so 396 stays.
        QTest::newRow("narrower list asked") << 12 << 6 << 200 << false << 6 << 396;
        QTest::newRow("no room below: above the field") << 12 << 6 << 0 << true << 6 << 396;
    }

    void openListBelowTheField()
    {
        QFETCH(int, items);
        QFETCH(int, dropDownCount);
        QFETCH(int, dropDownWidth);
        QFETCH(bool, nearScreenBottom);
        QFETCH(int, rows);
        QFETCH(int, width);
        for (int i = 0; i < items; ++i)
            combo_->addItem(QStringLiteral("<b>Произвести</b> <color=clMaroon>полную</color> установку программы "
                                           "«Норва: Бухгалтерия» на этот компьютер, вариант %1").arg(i));
        combo_->SetWebText(true);
        combo_->SetDropDownCount(dropDownCount);
        combo_->SetDropDownWidth(dropDownWidth);
        combo_->resize(396, 22);
        const QRect screen = combo_->screen()->availableGeometry();
        // Near the bottom, a field 22 pixels high whose top is 60 above the screen edge leaves at
        // most about 38 pixels below it, too few for six rows.
        combo_->move(screen.left() + 20, nearScreenBottom ? screen.bottom() - 60 : screen.top() + 20);
        combo_->show();
        QVERIFY(QTest::qWaitForWindowExposed(combo_.get()));

        combo_->showPopup();
        QAbstractItemView* view = combo_->view();
        QWidget* list = view->window();
        QTRY_VERIFY(list->isVisible());
        const QPoint field = combo_->mapToGlobal(QPoint(0, 0));
        QCOMPARE(list->geometry().left(), field.x());
        // QRect::bottom() is top + height - 1, so adding 1 gives the first line under the list,
        // which must be the field's top line.
        if (nearScreenBottom)
            QCOMPARE(list->geometry().bottom() + 1, field.y());
        else
            QCOMPARE(list->geometry().top(), field.y() + combo_->height());
        QCOMPARE(list->width(), width);
        // The visible area holds whole rows, so the last one is not cut and frame lines are not
        // counted in it.
        QCOMPARE(view->viewport()->height(), rows * combo_->ItemHeight());
        // 12 items in 6 rows need the vertical bar; 3 items in 3 rows do not. The long texts must
        // not bring up a horizontal bar either.
        QCOMPARE(view->verticalScrollBar()->isVisible(), items > rows);
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        combo_->hidePopup();
    }

    void flatFrameColour_data()
    {
        QTest::addColumn<TColor>("border");
        QTest::addColumn<TColor>("frame");
        QTest::newRow("own colour") << clNavy << clNavy;
        QTest::newRow("default is the button shadow") << clDefault << clBtnShadow;
    }

    void flatFrameColour()
    {
        QFETCH(TColor, border);
        QFETCH(TColor, frame);
        combo_->addItem(QStringLiteral("Полная"));
        combo_->SetFlat(true);
        combo_->SetBorderColor(border);
        // The property gives back clDefault unchanged; the button shadow takes its place only when
        // the frame is painted.
        QCOMPARE(combo_->BorderColor(), border);
        const QImage image = combo_->grab().toImage();
        // A third of the way along the top line is on the frame and away from the corners.
        QCOMPARE(image.pixel(combo_->width() / 3, 0), Rgb(frame));
    }

    // On the widget itself, not only on an image: the picture of a disabled
    // control is blended with the field, never lost.
    void disabledPictureIsBlendedOnTheWidget_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<TColor>("picture");
        QTest::newRow("enabled") << true << TColor(clRed);
        QTest::newRow("disabled") << false << MixColors(clRed, clWindow);
    }

    void disabledPictureIsBlendedOnTheWidget()
    {
        QFETCH(bool, enabled);
        QFETCH(TColor, picture);
        TImageList images(12, 12);
        QImage red(12, 12, QImage::Format_RGB32);
        red.fill(Qt::red);
        images.Add(red);
        combo_->SetImages(&images);
        // The "&0 " prefix selects the red picture, and as the first item this one becomes
        // current, so the closed field shows it.
        combo_->addItem(QStringLiteral("&0 Полная"));
        combo_->setEnabled(enabled);
        combo_->show();
        QVERIFY(QTest::qWaitForWindowExposed(combo_.get()));
        const QImage image = combo_->grab().toImage();
        QVERIFY(HasPixel(image, picture));
        // The disabled control must have no pure red pixel left, so the blend replaces the picture
        // and is not drawn beside it.
        QCOMPARE(HasPixel(image, clRed), enabled);
    }

    void markupColoursLightenedOnHighlight()
    {
        // Heavy, larger letters have strokes thick enough to contain pixels of the exact text
        // colour, which HasPixel needs.
        combo_->setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Black));
        combo_->SetWebText(true);
        combo_->addItem(QStringLiteral("<color=clNavy>ЖЖЖЖ</color>"));
        const QImage plain = DrawRow(*combo_, 0, 0);
        QVERIFY(HasPixel(plain, clNavy));
        // The same row drawn highlighted must swap navy for its lightened shade completely; a
        // leftover navy pixel fails the last check.
        const QImage highlighted = DrawRow(*combo_, 0, odSelected | odFocus);
        QVERIFY(HasPixel(highlighted, AdjustLuminance(clNavy, 75)));
        QVERIFY(!HasPixel(highlighted, clNavy));
    }

private:
    std::unique_ptr<TNorvaComboBox> combo_;
};

// Both Q_OBJECT classes are defined in this .cpp, so the moc output has to be included here for
// their meta-objects to be built.
QTEST_MAIN(ComboBoxTest)
#include "ComboBoxTest.moc"
