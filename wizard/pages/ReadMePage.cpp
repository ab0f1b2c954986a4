#include "wizard/pages/ReadMePage.h"

#include "config/Cp1251.h"
#include "platform/Errors.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "ui/DrawLabels.h"

#include <QPlainTextEdit>

namespace norva {

TReadMePage::TReadMePage(QWidget* parent)
    : TPageBase(QStringLiteral("Информация к установке"), QStringLiteral("      ...прочтите информацию к установке..."),
                parent)
{
    ReadMeMemo = new QPlainTextEdit(this);
    ReadMeMemo->setObjectName(QStringLiteral("ReadMeMemo"));
    ReadMeMemo->setGeometry(10, Top() + 8, kWidth - 20, kHeight - Top() - 16);
    ReadMeMemo->setReadOnly(true);
    ReadMeMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // No label stands beside the memo: the page's title names it.
    ReadMeMemo->setAccessibleName(Header()->Title()->Caption());
    // Read-me files are written for a memo that wraps its lines: one that
    // scrolled sideways would cut every long line at the edge.
    ReadMeMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ReadMeMemo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ReadMeMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReadMeMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("Courier New Cyr"));
    font.setPixelSize(12);
    ReadMeMemo->setFont(font);
}

void TReadMePage::LoadReadMe(const std::string& fileName)
{
    // A FIFO or a device under the read-me's name would hang or flood the
    // page: only a plain file is read.
    const std::optional<std::string> bytes = platform::ReadPlainFile(fileName);
    if (!bytes)
        throw EFOpenError(Format(kCannotOpenFile, fileName.c_str()));
    // Lines end with CR LF, LF or a lone CR in files from any system.
    QString text = QString::fromStdString(Cp1251ToUtf8(*bytes));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ReadMeMemo->setPlainText(text);
}

} // namespace norva
