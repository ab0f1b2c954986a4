/*
 * Wraps event delivery in a try block, so a std::exception from a handler becomes a message on
 * screen; exceptions of other types still pass through notify.
 */
#include "ui/SetupApplication.h"

#include "ui/ErrorBox.h"

#include <exception>

namespace norva {

TSetupApplication::TSetupApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TSetupApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        if (showError_)
            showError_(message);
        else
            ShowErrorBox(message);
    }
    return false;
}

} // namespace norva
