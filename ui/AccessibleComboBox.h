#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

class QAbstractItemView;

namespace norva {

class TNorvaComboBox;

// The kit's combo box as a screen reader sees it: a combo box whose name (on
// Linux, where Qt names its own combo boxes so, with the label as a
// relation) and value are the plain text of the chosen item, tags removed;
// its one child is the list that opens.
class TAccessibleComboBox : public QAccessibleWidget {
public:
    explicit TAccessibleComboBox(TNorvaComboBox* combo);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    TNorvaComboBox* Combo() const;
};

// The open list of a kit combo box: one child per item, named by the item's
// plain text; a "-" item is a separator (it stays selectable, as the control
// lets one choose it). Child k is row k, as the list's focus events count.
class TAccessibleComboList : public QAccessibleWidget {
public:
    TAccessibleComboList(QAbstractItemView* view, TNorvaComboBox* combo);
    ~TAccessibleComboList() override;

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QPointer<TNorvaComboBox> combo_;
    mutable std::map<int, QAccessible::Id> rows_;
};

// The combo box that owns a list view, if the view is the open list of a
// kit combo box.
TNorvaComboBox* ComboOfList(QObject* view);

} // namespace norva
