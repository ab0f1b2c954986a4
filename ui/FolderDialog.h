#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace norva {

class TFolderBrowser;
class TFolderDialog;

// (Sender, Path, var EnableOk)
using TOnSelChanged = std::function<void(TFolderDialog* sender, const QString& path, bool& enableOk)>;
// (Sender, var Left, var Top, Width, Height)
using TOnSetPosition = std::function<void(TFolderDialog* sender, int& left, int& top, int width, int height)>;

// Lets the user pick a folder. The owner may veto OK for a selection and may
// move the window when it opens. The window is the system's own folder
// browser where there is one (the shell's on Windows), else the kit's
// TFolderBrowser. User-interface thread only.
class TFolderDialog : public QObject {
    Q_OBJECT
public:
    explicit TFolderDialog(QObject* owner = nullptr);

    // True when the user chose a folder; Path then holds it (the root keeps
    // its trailing separator, other folders have none). On cancel Path stays.
    bool Execute();

    QString Path() const { return path_; }
    void SetPath(const QString& path) { path_ = path; }
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    // Shown only with the classic (non-resizable) style.
    QString StatusText() const { return statusText_; }
    void SetStatusText(const QString& text) { statusText_ = text; }
    bool NewDialogStyle() const { return newDialogStyle_; }
    void SetNewDialogStyle(bool on) { newDialogStyle_ = on; }
    bool EditBox() const { return editBox_; }
    void SetEditBox(bool on) { editBox_ = on; }

    // The last state given to OK. Setting it while a selection change is being
    // handled also applies it to the open window.
    bool OkEnabled() const { return okEnabled_; }
    void SetOkEnabled(bool enabled);

    // The kit's open window, only while a selection change is being handled
    // (never the system's browser).
    TFolderBrowser* Dialog() const { return dialog_; }

    TOnSelChanged OnSelChanged;
    TOnSetPosition OnSetPosition;

protected:
    // Called right after the events, with the same arguments; for subclasses.
    virtual void SelChanged(const QString& path, bool& enableOk);
    virtual void SetPosition(int& left, int& top, int width, int height);

private:
    bool ExecuteSystemBrowser();
    bool ExecuteOwnBrowser();
    // sendOk gives an OK state to the open window while the handling runs.
    void HandleSelectionChanged(TFolderBrowser* browser, std::function<void(bool)> sendOk, const QString& path);
    void Place(int& left, int& top, int width, int height);
    void HandleOpened(TFolderBrowser& browser);

    QString path_;
    QString title_;
    QString statusText_;
    bool newDialogStyle_ = false;
    bool editBox_ = false;
    bool okEnabled_ = false;
    TFolderBrowser* dialog_ = nullptr;
    std::function<void(bool)> sendOk_;
};

} // namespace norva
