#pragma once

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace norva {

// The folder browsing window itself: a tree of the file system's folders, an
// optional status line and edit box, OK and Cancel. It only reports what the
// user points at; deciding whether OK may be pressed is left to its owner
// (TFolderDialog), which answers every SelectionChanged with SetOkEnabled.
class TFolderBrowser : public QDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;       // text above the tree; empty: no title line
        QString statusText;  // empty: no status line
        bool editBox = false;
        bool resizable = false;
    };

    explicit TFolderBrowser(const Options& options, QWidget* parent = nullptr);

    // Points the tree at the folder, or at its nearest existing ancestor when
    // the folder does not exist (yet).
    void SelectPath(const QString& path);
    // The folder OK would return: the tree's selection, or what the user typed.
    QString SelectedPath() const { return selected_; }

    void SetOkEnabled(bool enabled);
    bool OkEnabled() const;

    QTreeView* Tree() const { return tree_; }
    QLineEdit* EditBox() const { return edit_; }
    QLabel* StatusLine() const { return status_; }
    QPushButton* OkButton() const { return ok_; }

signals:
    // The folder under consideration changed (tree selection or typed text).
    void SelectionChanged(const QString& path);
    // The window is about to appear for the first time, already placed.
    void Opened();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TreeSelectionChanged();
    void EditTextEdited(const QString& text);
    void Consider(const QString& path);

    QFileSystemModel* model_;
    QTreeView* tree_;
    QLabel* status_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_;
    QString selected_;
    // Typed relative names count from the folder last picked in the tree, not
    // from where the typing itself has moved the tree since.
    QString typingBase_;
    bool syncingTree_ = false;
    bool followSelection_ = true;
    bool opened_ = false;
};

} // namespace norva
