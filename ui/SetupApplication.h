#pragma once

#include <QApplication>
#include <QString>

#include <functional>
#include <utility>

namespace norva {

// The setup program's application object. An exception (std::exception)
// that leaves an event handler does not end the event loop: its message
// (what(), UTF-8) is shown in the standard error box and the loop goes on,
// so the window stays where it was. The event that raised it counts as not
// handled. UI thread only.
class TSetupApplication : public QApplication {
public:
    TSetupApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the message of a caught exception; empty means ShowErrorBox.
    using TErrorShower = std::function<void(const QString& message)>;
    void SetErrorShower(TErrorShower shower) { showError_ = std::move(shower); }

private:
    TErrorShower showError_;
};

} // namespace norva
