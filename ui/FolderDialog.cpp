/*
 * Shows one folder choice through either the system's browser or the kit's own window, with the
 * same veto and placement steps for both. Execute picks the route, and both report selections to
 * HandleSelectionChanged and window positions to Place. path_ is the starting folder on the way in
 * and the result on the way out, written only after a choice. While a selection is handled,
 * dialog_ and sendOk_ describe the open window; outside that time both are empty.
 */
#include "ui/FolderDialog.h"

#include "ui/FolderBrowser.h"

#include "platform/FolderBrowser.h"

#include <QApplication>
#include <QFileInfo>

namespace norva {

TFolderDialog::TFolderDialog(QObject* owner)
    : QObject(owner)
{
}

bool TFolderDialog::Execute()
{
    return platform::HasSystemFolderBrowser() ? ExecuteSystemBrowser() : ExecuteOwnBrowser();
}

// Where the system has a folder browser of its own (the shell's on Windows),
// its users know that one.
bool TFolderDialog::ExecuteSystemBrowser()
{
    QWidget* owner = QApplication::activeWindow();
    platform::FolderBrowserRequest request;
    request.title = title_.toStdString();
    request.statusText = statusText_.toStdString();
    request.initialPath = path_.toStdString();
    request.editBox = editBox_;
    request.newDialogStyle = newDialogStyle_;
    request.owner = owner ? static_cast<uintptr_t>(owner->winId()) : 0;
    request.placing = [this](int& left, int& top, int width, int height) { Place(left, top, width, height); };
    request.selectionChanged = [this](platform::FolderBrowserWindow& window, const std::string& path) {
        // The null browser keeps Dialog() empty for the system's window, which can only be reached
        // through sendOk.
        HandleSelectionChanged(nullptr, [&window](bool enabled) { window.EnableOk(enabled); },
                               QString::fromStdString(path));
    };
    const std::optional<std::string> chosen = platform::BrowseForFolder(request);
    if (!chosen)
        return false;
    path_ = QString::fromStdString(*chosen);
    return true;
}

bool TFolderDialog::ExecuteOwnBrowser()
{
    // exec runs a nested event loop in which this window may be destroyed; the QPointer then turns
    // null and the activation below is skipped.
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    TFolderBrowser::Options options;
    options.title = title_;
    options.statusText = newDialogStyle_ ? QString() : statusText_;
    options.editBox = editBox_;
    options.resizable = newDialogStyle_;
    TFolderBrowser browser(options, previouslyActive);

    connect(&browser, &TFolderBrowser::SelectionChanged, this,
            [this, &browser](const QString& path) {
                HandleSelectionChanged(&browser, [&browser](bool enabled) { browser.SetOkEnabled(enabled); }, path);
            });
    // Opened comes from the first show, after both connections exist, so the initial selection
    // made in HandleOpened already passes through HandleSelectionChanged.
    connect(&browser, &TFolderBrowser::Opened, this, [this, &browser] { HandleOpened(browser); });

    // An accepted window without a selected folder counts as cancelled.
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
    if (sendOk_)
        sendOk_(enabled);
}

void TFolderDialog::SelChanged(const QString&, bool&)
{
}

void TFolderDialog::SetPosition(int&, int&, int, int)
{
}

void TFolderDialog::HandleSelectionChanged(TFolderBrowser* browser, std::function<void(bool)> sendOk,
                                           const QString& path)
{
    // The window is reachable only while this runs.
    struct Release {
        // A destructor does the clearing so that it also happens when a handler throws.
        TFolderDialog& dialog;
        ~Release()
        {
            dialog.dialog_ = nullptr;
            dialog.sendOk_ = nullptr;
        }
    } release{*this};
    dialog_ = browser;
    sendOk_ = std::move(sendOk);
    // OK starts enabled only for an existing folder. The event may change that, SelChanged then
    // sees the event's answer, and the final value is applied last.
    bool enableOk = !path.isEmpty() && QFileInfo(path).isDir();
    if (OnSelChanged)
        OnSelChanged(this, path, enableOk);
    SelChanged(path, enableOk);
    SetOkEnabled(enableOk);
}

void TFolderDialog::Place(int& left, int& top, int width, int height)
{
    if (OnSetPosition)
        OnSetPosition(this, left, top, width, height);
    SetPosition(left, top, width, height);
}

void TFolderDialog::HandleOpened(TFolderBrowser& browser)
{
    browser.SelectPath(path_);
    const QRect frame = browser.frameGeometry();
    int left = frame.left();
    int top = frame.top();
    Place(left, top, frame.width(), frame.height());
    // Both frameGeometry and move count from the window's outer frame, so unchanged values need no
    // move.
    if (left != frame.left() || top != frame.top())
        browser.move(left, top);
}

} // namespace norva
