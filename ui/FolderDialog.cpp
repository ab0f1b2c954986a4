#include "ui/FolderDialog.h"

#include "ui/FolderBrowser.h"

#include <QApplication>
#include <QFileInfo>

namespace norva {

TFolderDialog::TFolderDialog(QObject* owner)
    : QObject(owner)
{
}

bool TFolderDialog::Execute()
{
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    TFolderBrowser::Options options;
    options.title = title_;
    options.statusText = newDialogStyle_ ? QString() : statusText_;
    options.editBox = editBox_;
    options.resizable = newDialogStyle_;
    TFolderBrowser browser(options, previouslyActive);

    connect(&browser, &TFolderBrowser::SelectionChanged, this,
            [this, &browser](const QString& path) { HandleSelectionChanged(browser, path); });
    connect(&browser, &TFolderBrowser::Opened, this, [this, &browser] { HandleOpened(browser); });

    const bool chosen = browser.exec() == QDialog::Accepted && !browser.SelectedPath().isEmpty();
    if (chosen)
        path_ = browser.SelectedPath();
    if (previouslyActive)
        previouslyActive->activateWindow();
    return chosen;
}

void TFolderDialog::SetOkEnabled(bool enabled)
{
    okEnabled_ = enabled;
    if (dialog_)
        dialog_->SetOkEnabled(enabled);
}

void TFolderDialog::SelChanged(const QString&, bool&)
{
}

void TFolderDialog::SetPosition(int&, int&, int, int)
{
}

void TFolderDialog::HandleSelectionChanged(TFolderBrowser& browser, const QString& path)
{
    // The window is reachable through Dialog() only while this runs.
    struct Release {
        TFolderBrowser*& held;
        ~Release() { held = nullptr; }
    } release{dialog_};
    dialog_ = &browser;
    bool enableOk = !path.isEmpty() && QFileInfo(path).isDir();
    if (OnSelChanged)
        OnSelChanged(this, path, enableOk);
    SelChanged(path, enableOk);
    SetOkEnabled(enableOk);
}

void TFolderDialog::HandleOpened(TFolderBrowser& browser)
{
    browser.SelectPath(path_);
    const QRect frame = browser.frameGeometry();
    int left = frame.left();
    int top = frame.top();
    if (OnSetPosition)
        OnSetPosition(this, left, top, frame.width(), frame.height());
    SetPosition(left, top, frame.width(), frame.height());
    if (left != frame.left() || top != frame.top())
        browser.move(left, top);
}

} // namespace norva
