/*
 * Offers the setup types in a combo box, with a description of the chosen one below. SetItems
 * fills the list; the page does not itself connect the selection to AboutSetupTypeLabel, so
 * whoever handles the choice must also set the description.
 */
#include "wizard/pages/TypePage.h"

#include "ui/ComboBox.h"
#include "ui/DrawLabels.h"

#include <QLabel>

namespace norva {

TTypePage::TTypePage(QWidget* parent)
    : TPageBase(QStringLiteral("Вариант установки"),
                QStringLiteral("      ...укажите те из компонентов программы, которые Вы желаете установить..."),
                parent)
{
    // Another pointer to the header band's own picture, not a new label: a pixmap set through it
    // changes the band. The band exists because the title is not empty.
    ProgImage = Header()->Picture();
    const int top = Top();
    QLabel* prompt = AddLabel(this, QStringLiteral("Сейчас следует:"), QRect(16, top + 14, 200, 16));

    SetupTypeCombo = new TNorvaComboBox(this);
    prompt->setBuddy(SetupTypeCombo);
    SetupTypeCombo->setObjectName(QStringLiteral("SetupTypeCombo"));
    SetupTypeCombo->setGeometry(16, top + 32, kWidth - 32, 22);
    SetupTypeCombo->SetWebText(true);
    SetupTypeCombo->SetDropDownCount(6);
    SetupTypeCombo->SetItemHeight(16);

    auto* heading = new TDrawLabel(this);
    heading->setGeometry(16, top + 72, kWidth - 32, 20);
    heading->setFont(WizardFont(11, true));
    heading->SetLayout(tlTop);
    heading->Frame().SetLines(flBottom);
    heading->Frame().SetColor(clBtnShadow);
    heading->SetCaption(QStringLiteral("Описание выбранного варианта"));

    AboutSetupTypeLabel = new TDrawLabel(this);
    AboutSetupTypeLabel->setObjectName(QStringLiteral("AboutSetupTypeLabel"));
    // The description takes the rest of the page: 151 rows from row 149, ending 12 above the
    // bottom.
    AboutSetupTypeLabel->setGeometry(16, top + 100, kWidth - 32, kHeight - top - 112);
    AboutSetupTypeLabel->SetAlignment(taLeftJustify);
    AboutSetupTypeLabel->SetLayout(tlTop);
    AboutSetupTypeLabel->SetCaption(QStringLiteral("Разъяснения по выбранному типу установки..."));
}

// Replaces the whole list, so calling it again leaves no old entries; an empty vector leaves the
// combo box empty.
void TTypePage::SetItems(const std::vector<TMarkup>& items)
{
    SetupTypeCombo->clear();
    for (const TMarkup& item : items)
        SetupTypeCombo->AddMarkupItem(item);
}

} // namespace norva
