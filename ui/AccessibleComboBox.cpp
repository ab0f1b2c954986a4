/*
 * Presents the kit's combo box to assistive tools as a three-level tree: the combo box, its list,
 * and one item per row. The combo box hands out its view as its only child, and the list's
 * interface names the combo box as its parent, so the drop-down window between them stays out of
 * the tree. Row interfaces are made on first request and belong to the list's interface, which
 * keeps their ids until it is destroyed. Rows store only a number and read the combo box and view
 * afresh at each query.
 */
#include "ui/AccessibleComboBox.h"

#include "ui/ComboBox.h"

#include <QAbstractItemView>

namespace norva {

namespace {

// Compared with the raw item text, not the plain text, to tell separators from ordinary items.
const QString kSeparator = QStringLiteral("-");

// One row of the open list.
class TAccessibleComboItem : public QAccessibleInterface {
public:
    TAccessibleComboItem(QAbstractItemView* view, TNorvaComboBox* combo, int row)
        : view_(view)
        , combo_(combo)
        , row_(row)
    {
    }

    // A reader may hold a row after items were removed or the widgets destroyed. The guarded
    // pointers turn null in the second case, and the count check covers the first: row 4 becomes
    // invalid once only 3 items are left.
    bool isValid() const override { return view_ && combo_ && row_ < combo_->count(); }
    // A row has no QObject behind it, so Qt cannot tie its lifetime to one; the list's destructor
    // releases it instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? combo_->ItemPlainText(row_) : QString();
    }

    QAccessible::Role role() const override
    {
        return isValid() && combo_->itemText(row_) == kSeparator ? QAccessible::Separator : QAccessible::ListItem;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect answers in viewport coordinates, while accessibility wants screen
        // coordinates, hence the mapping of the corner below.
        const QRect row = view_->visualRect(view_->model()->index(row_, combo_->modelColumn()));
        return QRect(view_->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        // The open list has a current row of its own; a closed one shows the combo box's.
        const bool current = (view_->isVisible() ? view_->currentIndex().row() : combo_->currentIndex()) == row_;
        state.selected = current;
        // The current row counts as focused only while the view itself holds the keyboard focus.
        state.focused = current && view_->hasFocus();
        state.invisible = !view_->isVisible();
        // A row scrolled out of the viewport is offscreen though the list is visible: in a
        // viewport 100 pixels high, a row starting at 120 does not intersect it.
        state.offscreen = state.invisible || !view_->viewport()->rect().intersects(
                                                 view_->visualRect(view_->model()->index(row_, combo_->modelColumn())));
        return state;
    }

private:
    QPointer<QAbstractItemView> view_;
    QPointer<TNorvaComboBox> combo_;
    const int row_;
};

} // namespace

TNorvaComboBox* ComboOfList(QObject* view)
{
    auto* list = qobject_cast<QAbstractItemView*>(view);
    // The list lies in the drop-down window, a child of the combo box.
    QObject* container = list ? list->parent() : nullptr;
    auto* combo = container ? qobject_cast<TNorvaComboBox*>(container->parent()) : nullptr;
    // Comparing with the combo box's own view rejects any other item view that happens to lie two
    // levels below a combo box.
    return combo && combo->view() == list ? combo : nullptr;
}

TAccessibleComboBox::TAccessibleComboBox(TNorvaComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

TNorvaComboBox* TAccessibleComboBox::Combo() const
{
    return static_cast<TNorvaComboBox*>(widget());
}

QString TAccessibleComboBox::text(QAccessible::Text t) const
{
    // The current index is -1 when nothing is chosen, which gives an empty text.
    const QString chosen = Combo()->currentIndex() >= 0 ? Combo()->ItemPlainText(Combo()->currentIndex()) : QString();
    switch (t) {
    case QAccessible::Name:
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        // A name set on the widget wins over the chosen item, which can still be read as the
        // value.
        return widget()->accessibleName().isEmpty() ? chosen : widget()->accessibleName();
#else
        return QAccessibleWidget::text(t);
#endif
    case QAccessible::Value: return chosen;
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State TAccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // The list's visibility is the one source for both flags, so expanded and collapsed can never
    // agree.
    state.expanded = Combo()->view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
}

int TAccessibleComboBox::childCount() const
{
    return 1;
}

QAccessibleInterface* TAccessibleComboBox::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
}

int TAccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    // Compares the underlying objects, so any interface for the list's view is recognised.
    return child && child->object() == Combo()->view() ? 0 : -1;
}

QAccessibleInterface* TAccessibleComboBox::childAt(int, int) const
{
    return nullptr;
}

QStringList TAccessibleComboBox::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

// Both open the list, or close it when it is open.
void TAccessibleComboBox::doAction(const QString& actionName)
{
    // Actions that are not the two handled here come from the inherited part of actionNames and go
    // back to Qt.
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (Combo()->view()->isVisible())
        Combo()->hidePopup();
    else
        Combo()->showPopup();
}


TAccessibleComboList::TAccessibleComboList(QAbstractItemView* view, TNorvaComboBox* combo)
    : QAccessibleWidget(view, QAccessible::List)
    , combo_(combo)
{
}

TAccessibleComboList::~TAccessibleComboList()
{
    // Rows were registered by id and no QObject's destruction removes them, so without this loop
    // they would outlive the list.
    for (const auto& [row, id] : rows_)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* TAccessibleComboList::parent() const
{
    // The view's QObject parent is the drop-down window; answering the combo box keeps this in
    // step with TAccessibleComboBox::child.
    return combo_ ? QAccessible::queryAccessibleInterface(combo_.data()) : QAccessibleWidget::parent();
}

int TAccessibleComboList::childCount() const
{
    return combo_ ? combo_->count() : 0;
}

QAccessibleInterface* TAccessibleComboList::child(int index) const
{
    // Checked against the present count. If the list shrinks from 5 items to 3, row 4 gives null
    // although its entry stays in rows_; should the list grow again, the same interface is reused
    // and reads the new item.
    if (index < 0 || index >= childCount())
        return nullptr;
    auto found = rows_.find(index);
    if (found == rows_.end()) {
        auto* view = static_cast<QAbstractItemView*>(widget());
        // Registration hands the new interface to Qt's cache, and only the id is kept here.
        const QAccessible::Id id =
            QAccessible::registerAccessibleInterface(new TAccessibleComboItem(view, combo_, index));
        found = rows_.emplace(index, id).first;
    }
    return QAccessible::accessibleInterface(found->second);
}

int TAccessibleComboList::indexOfChild(const QAccessibleInterface* child) const
{
    // Finds only rows that child has already handed out; another interface gives -1.
    for (const auto& [row, id] : rows_)
        if (QAccessible::accessibleInterface(id) == child)
            return row;
    return -1;
}

QAccessibleInterface* TAccessibleComboList::childAt(int x, int y) const
{
    auto* view = static_cast<QAbstractItemView*>(widget());
    // The point comes in screen coordinates. One below the last row yields an invalid index and so
    // no child.
    const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

} // namespace norva
