/*
 * Builds the page for a run that ended in an error: a read-only memo for the error text, and under
 * it a framed panel with the offer to undo the setup. The constructor creates and places the
 * controls, leaves the memo empty and connects nothing to the button. Both are reached through the
 * page's public fields.
 */
#include "wizard/pages/FailPage.h"

#include "ui/DrawLabels.h"
#include "ui/FramedPanel.h"
#include "wizard/pages/ReadyPage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace norva {

TFailPage::TFailPage(QWidget* parent)
    : TPageBase(QStringLiteral("Установка не завершена"), QStringLiteral("      ...установка прервана из-за ошибки..."),
                parent)
{
    // The title given to TPageBase is not empty, so the header band exists and Header() is not
    // null.
    Header()->Title()->SetFontColor(RGBColor(128, 64, 64));
    Header()->Subtitle()->SetFontColor(RGBColor(115, 95, 91));
    const int top = Top();
    QLabel* prompt = AddLabel(this, QStringLiteral("В процессе установки произошла ошибка:"), QRect(16, top + 8, 400, 16));
    ErrorMemo = AddMemo(this, QRect(16, top + 26, kWidth - 32, 92), "ErrorMemo");
    prompt->setBuddy(ErrorMemo);

    auto* panel = new TFramedPanel(this);
    // With the 49-pixel band, top is 49: the panel starts at row 175, is 312 - 49 - 134 = 129 high
    // and ends 8 rows above the page's bottom.
    panel->setGeometry(16, top + 126, kWidth - 32, kHeight - top - 134);
    panel->Frame().SetLines(flLeft | flTop | flRight | flBottom);
    panel->Frame().SetColor(clBtnShadow);
    UndoSetupButton = new QPushButton(QStringLiteral("Выполнить откат установки"), panel);
    UndoSetupButton->setObjectName(QStringLiteral("UndoSetupButton"));
    UndoSetupButton->setGeometry(10, 10, 200, 25);
    UndoSetupLabel = new TDrawLabel(panel);
    UndoSetupLabel->setObjectName(QStringLiteral("UndoSetupLabel"));
    // Sized from the panel, whose geometry must therefore be set first: 441 by 83 here.
    UndoSetupLabel->setGeometry(10, 40, panel->width() - 20, panel->height() - 46);
    UndoSetupLabel->SetTransparent(true);
    UndoSetupLabel->SetLayout(tlTop);
    UndoSetupLabel->SetCaption(QStringLiteral(
        "По нажатию кнопки: <u>Выполнить откат установки</u> программа сделает следующее: \r- удалит все новые файлы и "
        "каталоги, которые неудачная установка поместила на Ваш компьютер,\r- восстановит старые копии перезаписанных "
        "ею файлов."));
    // What the button does is the label's text beneath it.
    UndoSetupButton->setAccessibleDescription(UndoSetupLabel->SpokenText());
}

} // namespace norva
