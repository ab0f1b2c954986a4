#include "ui/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace norva {

void ShowErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Messages name files and folders; nothing in them is markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace norva
