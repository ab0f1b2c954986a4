#include "wizard/MessageBoxes.h"

#include "ui/WaitForm.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace norva {

namespace {

QMessageBox::Icon IconOf(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Error: return QMessageBox::Critical;
    case TBoxKind::Warning: return QMessageBox::Warning;
    case TBoxKind::Information: return QMessageBox::Information;
    case TBoxKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton Run(TBoxKind kind, const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton, QWidget* parent)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(IconOf(kind), QGuiApplication::applicationDisplayName(), lines, buttons, parent);
    // Messages name folders, files and programs from outside: a "<b>" in a
    // path must not turn the box's text bold.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // A box must never hide behind the wait notice.
    SuspendWaitForm();
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    ResumeWaitForm();
    return answer;
}

} // namespace

void ShowMessage(TBoxKind kind, const QString& text, QWidget* parent)
{
    Run(kind, text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

bool AskYesNo(TBoxKind kind, const QString& text, QWidget* parent)
{
    return Run(kind, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, parent) == QMessageBox::Yes;
}

} // namespace norva
