/*
 * Builds sample controls in chosen states and saves them as pictures, one scene after another.
 * Most scenes make a board, put controls on it at fixed coordinates and hand it to the TShots
 * object, which shows the board and grabs it; the shading scene paints straight into an image, and
 * the hints are windows of their own. The board owns the controls created on it, so they go when
 * the scene ends. The results of saving are not checked here: TShots counts failures, and the next
 * scene runs regardless.
 */
#include "Scenes.h"

#include "ui/ComboBox.h"
#include "ui/DrawLabels.h"
#include "ui/EditOverwrite.h"
#include "ui/FramedPanel.h"
#include "ui/HintWindow.h"
#include "ui/ImageList.h"
#include "ui/MultiLineCheckBox.h"
#include "ui/ProgressBar.h"
#include "ui/Shading.h"
#include "ui/TipIcons.h"
#include "ui/TipPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <memory>

namespace norva::gallery {

namespace {

// Reads the text as UTF-8 and puts the program name in place of %1. The text must contain %1,
// since QString::arg warns and changes nothing when it finds no marker.
QString Formatted(const char* text)
{
    return QString::fromUtf8(text).arg(ProgramName());
}

void ShootLabels(TShots& shots)
{
    std::unique_ptr<QWidget> board(NewBoard(420, 330));
    auto* title = new TTitleLabel(board.get());
    title->setGeometry(12, 8, 396, 24);
    title->SetCaption(QStringLiteral("Вариант установки"));

    auto* plain = new TDrawLabel(board.get());
    plain->setGeometry(12, 40, 396, 48);
    plain->SetCaption(QStringLiteral("Для установки общего раздела потребуется <color=clWindowText>%1</color> дискового "
                                     "пространства...").arg(QStringLiteral("12,5 Мб")));
    // The grey applies to the caption outside the color tag, so the picture shows a tag's colour
    // next to the label's own.
    plain->SetFontColor(clGrayText);

    auto* framed = new TDrawLabel(board.get());
    framed->setGeometry(12, 96, 396, 60);
    framed->SetCaption(QStringLiteral("На устройстве «C:» свободно 1,2 Мб, тогда как для установки <u>необходимо 12,5 Мб</u>, "
                                      "как минимум. <b>Жирный</b>, <i>курсив</i>, <s>зачёркнутый</s>, "
                                      "<highlight>выделение</highlight>, <raised>выпуклый</raised>, <sunken>вдавленный</sunken>."));
    framed->Frame().SetLines(flTop | flBottom);
    framed->Frame().SetColor(clMaroon);

    auto* disabled = new TDrawLabel(board.get());
    disabled->setGeometry(12, 164, 396, 36);
    disabled->SetCaption(QStringLiteral("Выключенная надпись: <color=clRed>красный</color> бледнеет, прочее серое."));
    disabled->setEnabled(false);

    // Wrapping is off and the label is about half as wide as the others, so a long caption has to
    // cope with one line of 200 pixels.
    auto* ellipsis = new TDrawLabel(board.get());
    ellipsis->setGeometry(12, 208, 200, 20);
    ellipsis->SetWordWrap(false);
    ellipsis->SetCaption(Formatted("Произвести полную установку «%1» на этот компьютер"));

    auto* centred = new TDrawLabel(board.get());
    centred->setGeometry(12, 236, 396, 40);
    centred->SetAlignment(taCenter);
    centred->SetColor(clWindow);
    centred->Frame().SetLines(flLeft | flTop | flRight | flBottom);
    centred->Frame().SetKind(fkShadow);
    centred->Frame().SetWidth(3);
    centred->SetCaption(QStringLiteral("По центру, в рамке с тенью"));

    auto* web = new TDrawLabel(board.get());
    web->setGeometry(12, 290, 396, 20);
    web->SetWebStyle(true);
    web->SetCaption(QStringLiteral("<color=clNavy>Ссылка (WebStyle)</color>"));
    shots.Save(*board, QStringLiteral("labels"));
}

void ShootPanels(TShots& shots)
{
    std::unique_ptr<QWidget> board(NewBoard(420, 300));
    auto* box = new TFramedPanel(board.get());
    box->setGeometry(12, 12, 190, 60);
    box->SetCaption(QStringLiteral("Рамка из линий"));
    box->Frame().SetLines(flLeft | flTop | flRight | flBottom);
    box->Frame().SetColor(clBtnShadow);

    auto* shadow = new TFramedPanel(board.get());
    shadow->setGeometry(218, 12, 190, 60);
    shadow->SetColor(clWindow);
    shadow->SetCaption(QStringLiteral("Рамка с тенью"));
    shadow->Frame().SetLines(flRight | flBottom);
    shadow->Frame().SetKind(fkShadow);
    shadow->Frame().SetColor(clBtnShadow);
    shadow->Frame().SetWidth(4);

    const QString tip = Formatted("Чтобы программа установки смогла добавить нового пользователя «%1», ей следует "
                                  "указать, где располагается общий раздел...");
    auto* enabled = new TNorvaTipPanel(board.get());
    enabled->setGeometry(12, 84, 396, 60);
    enabled->SetCaption(tip);
    enabled->Frame().SetLines(flTop | flBottom);
    enabled->Frame().SetColor(clBtnShadow);

    // The Paths page's tip: grey text, the size in clWindowText.
    auto* disabled = new TNorvaTipPanel(board.get());
    disabled->setGeometry(12, 152, 396, 60);
    disabled->SetFontColor(clGrayText);
    disabled->SetWebStyle(true);
    disabled->SetCaption(QStringLiteral("Для установки пользовательского раздела потребуется "
                                        "<color=clWindowText>%1</color> дискового пространства...")
                             .arg(QStringLiteral("3,4 Мб")));
    disabled->setEnabled(false);

    // Has the same text as the first tip panel, but is disabled and has no image, so the two can
    // be compared within one picture.
    auto* bar = new TNorvaTipPanel(board.get());
    bar->setGeometry(12, 220, 396, 60);
    bar->SetFontColor(clGrayText);
    bar->SetNoImage(true);
    bar->SetCaption(tip);
    bar->setEnabled(false);
    shots.Save(*board, QStringLiteral("panels"));
}

void ShootShading(TShots& shots)
{
    // There is no widget here: the drawing routines are called directly on a canvas over the
    // image. A new QImage has undefined contents, so it is filled before anything is painted.
    QImage image(420, 120, QImage::Format_RGB32);
    image.fill(ToQColor(clBtnFace));
    QPainter painter(&image);
    TCanvas canvas(painter, clBtnFace);
    GradientFill(canvas, TRect::Bounds(12, 12, 80, 40), 8, false, true, clHighlight);
    GradientFill(canvas, TRect::Bounds(104, 12, 80, 40), 8, true, false, clHighlight);
    DrawShadedLine(canvas, clBtnFace, false, TRect::Bounds(12, 70, 300, 1), false);
    DrawShadedLine(canvas, clBtnFace, true, TRect::Bounds(12, 71, 300, 1), false);
    DrawEmblem(canvas, 200, 16, clHighlight);
    canvas.FillRect(TRect::Bounds(250, 12, 60, 40), clRed);
    // Overlaps the red rectangle in part: x from 270 to 310 blends over red, and from 310 to 330
    // over the button-face background, so both results are visible.
    BlendRect(canvas, TRect::Bounds(270, 12, 60, 40), clWhite);
    // Painting ends before the image is saved, so that the file gets the finished drawing.
    painter.end();
    shots.SaveImage(image, QStringLiteral("shading"));
}

void ShootProgressBars(TShots& shots)
{
    std::unique_ptr<QWidget> board(NewBoard(460, 170));
    struct TBarLook {
        TColor begin, end;
        bool decoration, percent;
        int factor, position;
    };
    // The first three rows differ in position alone, which shows one look empty, part filled and
    // full.
    const TBarLook looks[] = {
        {clHighlight, clHighlight, true, false, 50, 0},   // the wizard's bar, before the run
        {clHighlight, clHighlight, true, false, 50, 35},
        {clHighlight, clHighlight, true, false, 50, 100},
        {clBlack, clWhite, false, true, 10, 50},       // the defaults with the percentage
        {clRed, clLime, true, true, 30, 77},
    };
    int top = 10;
    for (const TBarLook& look : looks) {
        // Set up before it is placed, as a form does.
        auto* bar = new TNorvaProgressBar(board.get());
        bar->SetColorBegin(look.begin);
        bar->SetColorEnd(look.end);
        bar->SetDecoration(look.decoration);
        bar->SetShowPersent(look.percent);
        bar->SetDetailFactor(look.factor);
        bar->SetPosition(look.position);
        bar->setGeometry(12, top, 437, 22);
        // The bars start at 10, 42, 74, 106 and 138; the last one, 22 high, ends at 160 on a board
        // of 170. Another row needs a taller board.
        top += 32;
    }
    shots.Save(*board, QStringLiteral("progress"));
}

// Gives six entries, some with markup. The "-" entry is passed on unchanged because it has no %1
// for Formatted to fill. Callers select by position: index 0 is the full installation and index 5
// the entry with a coloured word.
QStringList SetupTypeItems()
{
    QStringList items;
    for (const char* text : {"Произвести <b>полную</b> установку «%1»", "Установить только общий раздел «%1»",
                             "Добавить еще один пользовательский раздел «%1»", "-", "Обновить общий раздел «%1»",
                             "<color=clMaroon>Обновить</color> пользовательский раздел «%1»"})
        items << (QString::fromUtf8(text) == QStringLiteral("-") ? QStringLiteral("-") : Formatted(text));
    return items;
}

void ShootComboBoxes(TShots& shots)
{
    std::unique_ptr<QWidget> board(NewBoard(420, 250));
    TImageList pictures(16, 16, board.get());
    pictures.Add(TipBulb(true));
    struct TComboLook {
        bool flat;
        TColor border;
        bool enabled;
        bool focused;
        bool withPictures;
    };
    const TComboLook looks[] = {
        {false, clNone, true, false, false},  {false, clNone, true, true, false},  {true, clNone, true, false, false},
        {true, clNavy, true, false, false},   {true, clNavy, true, true, false},   {true, clDefault, true, false, false},
        {false, clNone, false, false, false}, {false, clNone, true, false, true}, {false, clNone, false, false, true},
    };
    int top = 10;
    // Remembers the plain box of the first row, whose list is opened after the closed boxes have
    // been saved.
    TNorvaComboBox* first = nullptr;
    for (const TComboLook& look : looks) {
        auto* combo = new TNorvaComboBox(board.get());
        combo->setGeometry(12, top, 396, 24);
        combo->SetWebText(true);
        combo->SetZebra(false);
        combo->addItems(SetupTypeItems());
        if (look.withPictures) {
            // "&0 ": picture 0 of the list before the text.
            combo->setItemText(0, QStringLiteral("&0 ") + combo->itemText(0));
            combo->SetImages(&pictures);
        }
        combo->SetFlat(look.flat);
        combo->SetBorderColor(look.border);
        combo->setEnabled(look.enabled);
        // Rows marked as focused select the entry with the coloured word, so the picture shows how
        // markup looks in a focused field.
        combo->setCurrentIndex(look.focused ? 5 : 0);
        // NoFocus keeps the other rows from being given the focus when the window is activated. It
        // does not stop setFocus, which ignores the policy; that is how the first box can still
        // take the focus before its list opens.
        combo->setFocusPolicy(look.focused ? Qt::StrongFocus : Qt::NoFocus);
        if (look.focused)
            combo->setFocus();
        if (!first)
            first = combo;
        // Nine rows, 26 apart, start at 10; the last starts at 218 and ends at 242 on a board of
        // 250.
        top += 26;
    }
    board->show();
    // A widget gets the keyboard focus only in the active window, so the board is shown and
    // activated before the grab. Save then finds it visible and does not show it again.
    QApplication::setActiveWindow(board.get());
    shots.Save(*board, QStringLiteral("combo-closed"));

    // The open lists drop below their fields: the wizard's setup types in six
    // rows, then striped rows with bullets that scroll past six.
    first->setFocus();
    first->SetDropDownCount(6);
    first->showPopup();
    // Lets the list open and lay itself out before a row is chosen in it and its window is
    // grabbed.
    QApplication::processEvents();
    first->view()->setCurrentIndex(first->model()->index(2, 0));
    shots.SaveWithPopup(*board, *first->view()->window(), QStringLiteral("combo-list"));
    first->hidePopup();

    auto* striped = new TNorvaComboBox(board.get());
    striped->setGeometry(12, 10, 300, 24);
    striped->SetBullets(true);
    striped->SetDropDownCount(6);
    for (const char* word : {"Первый", "Второй", "Третий", "Четвёртый", "Пятый", "Шестой", "Седьмой", "Восьмой"})
        striped->addItem(QString::fromUtf8(word));
    // The board is already visible, and Qt does not show a child added to a visible parent by
    // itself. The new box lies over the first one, at the same corner.
    striped->show();
    striped->showPopup();
    QApplication::processEvents();
    striped->view()->setCurrentIndex(striped->model()->index(1, 0));
    shots.SaveWithPopup(*board, *striped->view()->window(), QStringLiteral("combo-list-striped"));
    striped->hidePopup();
    // Handles the events left by closing the list while the board and its boxes still exist.
    QApplication::processEvents();
}

void ShootCheckBoxes(TShots& shots)
{
    std::unique_ptr<QWidget> board(NewBoard(400, 170));
    const QString consent = Formatted("Создать ярлыки «%1» на рабочем столе для всех пользователей этого компьютера");
    struct TBoxLook {
        bool wrap, checked, enabled;
    };
    // The same long text goes into each box; the third row turns wrapping off, and the last is
    // disabled. The rows start at 8 and step by 40, so the fourth ends at 161 on a board of 170.
    const TBoxLook looks[] = {{true, false, true}, {true, true, true}, {false, true, true}, {true, false, false}};
    int top = 8;
    for (const TBoxLook& look : looks) {
        auto* box = new TMultiLineCheckBox(consent, board.get());
        box->setGeometry(12, top, 369, 33);
        box->SetWordWrap(look.wrap);
        box->setChecked(look.checked);
        box->setEnabled(look.enabled);
        top += 40;
    }
    shots.Save(*board, QStringLiteral("checkbox"));
}

void ShootHints(TShots& shots)
{
    const struct {
        const char* name;
        const char* text;
    } hints[] = {
        {"hint-key", "Обзор папок [F4]"},
        {"hint-quoted", "Нажмите 'Далее', чтобы продолжить"},
        {"hint-wrapped", "Путь к папке общего раздела; его можно ввести вручную или выбрать кнопкой [...] "
                         "справа от поля ввода, после чего нажмите кнопку (Далее)"},
        {"hint-plain", "Отмена установки"},
    };
    for (const auto& hint : hints) {
        // A new window for each hint, so neither size nor text carries over from the one before.
        TMlHintWindow window;
        // Takes the font Qt uses for its own tool tips. It is set before ActivateHint, so the hint
        // already has it when the text arrives.
        window.setFont(QApplication::font("QTipLabel"));
        window.ActivateHint(QString::fromUtf8(hint.text), 300);
        shots.Save(window, QString::fromUtf8(hint.name));
    }
}

void ShootEdits(TShots& shots)
{
    std::unique_ptr<QWidget> board(NewBoard(320, 70));
    // The overwrite switches take no widget, so they hold beyond this board and have to be put
    // back at the end of the scene.
    SetEditOverwriteMode(true);
    auto* insert = new QLineEdit(QStringLiteral("C:\\Program Files\\Norva"), board.get());
    insert->setGeometry(12, 10, 296, 22);
    auto* overwrite = new QLineEdit(QStringLiteral("Пользователь"), board.get());
    overwrite->setGeometry(12, 40, 296, 22);
    board->show();
    QApplication::setActiveWindow(board.get());
    overwrite->setFocus();
    // Puts the cursor before the fourth letter, so there is a character under it for the overwrite
    // state to act on.
    overwrite->setCursorPosition(3);
    SetEditOverwriteState(true);
    shots.Save(*board, QStringLiteral("edit-overwrite"));
    // Undone in the reverse order of setting, the state before the mode, so that edit fields in
    // later scenes, such as the one in the folder dialog, start with both off.
    SetEditOverwriteState(false);
    SetEditOverwriteMode(false);
}

} // namespace

void ShootControls(TShots& shots)
{
    ShootLabels(shots);
    ShootPanels(shots);
    ShootShading(shots);
    ShootProgressBars(shots);
    ShootComboBoxes(shots);
    ShootCheckBoxes(shots);
    ShootHints(shots);
    ShootEdits(shots);
}

} // namespace norva::gallery
