/*
 * Shows the chosen settings in a read-only memo before the run starts. It also supplies the memo
 * helpers: AddMemo, which the failure page uses as well, and SetMemoLines, through which
 * ShowSummary replaces the memo's whole text.
 */
#include "wizard/pages/ReadyPage.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace norva {

void SetMemoLines(QPlainTextEdit& memo, const std::string& text)
{
    QString lines = QString::fromStdString(text);
    // Pairs must be replaced before lone carriage returns, or each CR LF would turn into two line
    // breaks. "a\r\nb\rc" becomes three lines.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    memo.setPlainText(lines);
}

QPlainTextEdit* AddMemo(QWidget* parent, const QRect& bounds, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(bounds);
    memo->setReadOnly(true);
    // The keyboard moves through the text as the mouse selects it.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines, such as paths, stay whole and are reached with the horizontal scroll bar.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

TReadyPage::TReadyPage(QWidget* parent)
    : TPageBase(QStringLiteral("Всё готово к установке!"),
                QStringLiteral("      ...проверьте еще раз, что все параметры установки верны, и нажмите «Далее»..."),
                parent)
{
    const int top = Top();
    QLabel* prompt = AddLabel(this, QStringLiteral("Параметры установки:"), QRect(16, top + 10, 300, 16));
    // The height is 312 - 49 - 40 = 223, which ends the memo 10 rows above the page's bottom.
    SummaryMemo = AddMemo(this, QRect(16, top + 30, kWidth - 32, kHeight - top - 40), "SummaryMemo");
    prompt->setBuddy(SummaryMemo);
}

void TReadyPage::ShowSummary(const std::string& text)
{
    SetMemoLines(*SummaryMemo, text);
}

} // namespace norva
