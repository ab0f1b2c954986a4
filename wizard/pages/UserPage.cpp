/*
 * Asks for the user's surname and first name in a single field, with a tip below on what they are
 * for; the text is neither checked nor stored here, but read through UserNameEdit.
 */
#include "wizard/pages/UserPage.h"

#include "ui/TipPanel.h"

#include <QLabel>
#include <QLineEdit>

namespace norva {

TUserPage::TUserPage(QWidget* parent)
    : TPageBase(QStringLiteral("Данные о пользователе"), QStringLiteral("      ...укажите Ваши персональные данные..."),
                parent)
{
    const int top = Top();
    QLabel* prompt = AddLabel(this, QStringLiteral("Ваши фамилия и имя:"), QRect(16, top + 16, 300, 16));
    UserNameEdit = new QLineEdit(this);
    // Ties the prompt to the field, which gives the field its name for a screen reader.
    prompt->setBuddy(UserNameEdit);
    UserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    UserNameEdit->setGeometry(16, top + 36, kWidth - 32, 22);
    auto* tip = new TNorvaTipPanel(this);
    tip->setGeometry(16, top + 72, kWidth - 32, 52);
    tip->SetAlignment(taLeftJustify);
    tip->SetCaption(QStringLiteral("Эти данные будут использованы в настройках Вашего рабочего места..."));
}

} // namespace norva
