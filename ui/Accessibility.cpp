/*
 * Supplies Qt with accessibility interfaces for the kit's controls. InstallKitAccessibility
 * registers one factory with Qt, and Qt then calls KitInterface when it needs an interface for an
 * object. The factory tests the object against the kit's classes in turn and the first match
 * decides role and text.
 */
#include "ui/Accessibility.h"

#include "ui/AccessibleComboBox.h"
#include "ui/AccessibleControls.h"
#include "ui/ComboBox.h"
#include "ui/ConfirmForm.h"
#include "ui/DrawLabels.h"
#include "ui/FramedPanel.h"
#include "ui/HintWindow.h"
#include "ui/MarkupText.h"
#include "ui/ProgressBar.h"
#include "ui/TipPanel.h"
#include "ui/WaitForm.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace norva {

namespace {

// A captioned control with the role it plays: its name is what it draws.
QAccessibleInterface* Drawn(TCaptionedControl* control, QAccessible::Role role)
{
    // The caption is read at each query, not copied here, so a changed caption is spoken without a
    // new interface. The raw pointer is sound because Qt drops an object's interface when the
    // object is destroyed.
    return new TAccessibleDrawnText(control, role, [control] { return control->SpokenText(); });
}

// Qt asks for every class of an object's line, the object's own class first;
// the kit answers for its classes and leaves every other to Qt.
QAccessibleInterface* KitInterface(const QString&, QObject* object)
{
    if (auto* tip = qobject_cast<TNorvaTipPanel*>(object))
        return Drawn(tip, QAccessible::StaticText);
    if (auto* panel = qobject_cast<TFramedPanel*>(object))
        return Drawn(panel, QAccessible::Pane);
    if (auto* label = qobject_cast<TDrawLabel*>(object))
        return Drawn(label, QAccessible::StaticText);
    if (auto* title = qobject_cast<TTitleLabel*>(object))
        return Drawn(title, QAccessible::Heading);
    if (auto* bar = qobject_cast<TNorvaProgressBar*>(object))
        return new TAccessibleProgressBar(bar);
    if (auto* combo = qobject_cast<TNorvaComboBox*>(object))
        return new TAccessibleComboBox(combo);
    // ComboOfList answers only for an item view, which is what makes the static_cast below valid.
    if (TNorvaComboBox* owner = ComboOfList(object))
        return new TAccessibleComboList(static_cast<QAbstractItemView*>(object), owner);
    if (auto* hint = qobject_cast<TMlHintWindow*>(object))
        return new TAccessibleDrawnText(hint, QAccessible::ToolTip, [hint] { return hint->ShownText(); });
    if (auto* wait = qobject_cast<TNorvaWaitSmallForm*>(object))
        return new TAccessibleDrawnText(wait, QAccessible::Notification,
                                        [wait] { return MarkupPlainText(wait->Text()).trimmed(); });
    if (auto* confirm = qobject_cast<TAssumeForm*>(object))
        return new QAccessibleWidget(confirm, QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

void InstallKitAccessibility()
{
    // A plain flag without a lock, so calls must stay on the user-interface thread.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(KitInterface);
}

} // namespace norva
