#include "ui/FolderBrowser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace norva {

namespace {

QString NearestExistingFolder(QString path)
{
    path = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return QDir::rootPath();
        path = parent;
    }
    return path.isEmpty() ? QDir::rootPath() : path;
}

} // namespace

TFolderBrowser::TFolderBrowser(const Options& options, QWidget* parent)
    : QDialog(parent)
    , model_(new QFileSystemModel(this))
    , tree_(new QTreeView(this))
{
    setWindowTitle(QStringLiteral("Обзор папок"));
    // A screen reader tells which folder is asked for with the window.
    setAccessibleDescription(options.title);
    auto* layout = new QVBoxLayout(this);

    // The title names a program and the status a folder: neither is rich text.
    if (!options.title.isEmpty()) {
        auto* title = new QLabel(options.title, this);
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        layout->addWidget(title);
    }
    if (!options.statusText.isEmpty()) {
        status_ = new QLabel(options.statusText, this);
        status_->setTextFormat(Qt::PlainText);
        status_->setWordWrap(true);
        layout->addWidget(status_);
    }

    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_->setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_, 1);
    // The title names the tree (an item view takes no name from its buddy).
    tree_->setAccessibleName(options.title);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFolderBrowser::TreeSelectionChanged);
    // Folders are listed and sorted in the background; keep the selection in
    // view as its surroundings arrive, until the user scrolls himself.
    const auto follow = [this] {
        if (followSelection_ && tree_->currentIndex().isValid())
            tree_->scrollTo(tree_->currentIndex());
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, follow);
    connect(model_, &QAbstractItemModel::layoutChanged, this, follow);
    connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { followSelection_ = false; });

    if (options.editBox) {
        edit_ = new QLineEdit(this);
        // The title is the tree's label; the typed folder answers the same question.
        edit_->setAccessibleName(options.title);
        layout->addWidget(edit_);
        connect(edit_, &QLineEdit::textEdited, this, &TFolderBrowser::EditTextEdited);
    }

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    ok_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(320, 380);
    if (!options.resizable)
        setFixedSize(size());
}

void TFolderBrowser::SelectPath(const QString& path)
{
    const QModelIndex index = model_->index(NearestExistingFolder(path));
    if (!index.isValid())
        return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

void TFolderBrowser::SetOkEnabled(bool enabled)
{
    ok_->setEnabled(enabled);
}

bool TFolderBrowser::OkEnabled() const
{
    return ok_->isEnabled();
}

void TFolderBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!opened_) {
        opened_ = true;
        emit Opened();
    }
}

void TFolderBrowser::TreeSelectionChanged()
{
    if (syncingTree_)
        return;
    typingBase_ = QDir::cleanPath(model_->filePath(tree_->currentIndex()));
    if (edit_)
        edit_->setText(typingBase_);
    Consider(typingBase_);
}

void TFolderBrowser::EditTextEdited(const QString& text)
{
    QString path = QDir::fromNativeSeparators(text.trimmed());
    if (!path.isEmpty() && QDir::isRelativePath(path))
        path = typingBase_.isEmpty() ? QString() : QDir(typingBase_).filePath(path);
    path = path.isEmpty() ? QString() : QDir::cleanPath(path);
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        // Follow the typed folder in the tree without rewriting what is being typed.
        syncingTree_ = true;
        SelectPath(path);
        syncingTree_ = false;
    }
    Consider(path);
}

void TFolderBrowser::Consider(const QString& path)
{
    selected_ = path;
    emit SelectionChanged(path);
}

} // namespace norva
