/*
 * Builds the page for a successful run: a message, an engraved line and a check box that offers to
 * start the program. The constructor leaves both texts empty, and SetProgramName fills them in
 * together from one name.
 */
#include "wizard/pages/FinishPage.h"

#include "ui/DrawLabels.h"
#include "ui/MnemonicText.h"
#include "ui/MultiLineCheckBox.h"
#include "wizard/Separators.h"

namespace norva {

TFinishPage::TFinishPage(QWidget* parent)
    : TPageBase(QStringLiteral("Установка завершена"),
                QStringLiteral("      ...программа установки завершила свою работу..."), parent)
{
    const int top = Top();
    SuccessFinishedLabel = new TDrawLabel(this);
    SuccessFinishedLabel->setObjectName(QStringLiteral("SuccessFinishedLabel"));
    SuccessFinishedLabel->setGeometry(24, top + 24, kWidth - 48, 60);
    SuccessFinishedLabel->SetLayout(tlTop);

    auto* scar = new TScarPaintBox(this);
    scar->setGeometry(24, top + 96, kWidth - 48, 2);

    LaunchProgAfterCloseCheckBox = new TMultiLineCheckBox(this);
    LaunchProgAfterCloseCheckBox->setObjectName(QStringLiteral("LaunchProgAfterCloseCheckBox"));
    LaunchProgAfterCloseCheckBox->setGeometry(24, top + 112, kWidth - 48, 34);
    LaunchProgAfterCloseCheckBox->SetWordWrap(true);
    // The offer starts out greyed and unticked; whoever uses the page must enable the box before
    // the user can accept it.
    LaunchProgAfterCloseCheckBox->setEnabled(false);
}

void TFinishPage::SetProgramName(const std::string& name)
{
    SuccessFinishedLabel->SetCaption(
        TMarkup::Format("Установка на Вашем компьютере программы «%s» успешно проведена.", {name}));
    // Qt takes an ampersand in a check box's text for a mnemonic mark, so this caption goes
    // through MnemonicFreeText, while the label above takes the markup itself.
    LaunchProgAfterCloseCheckBox->setText(
        MnemonicFreeText(TMarkup::Format("После нажатия кнопки «Готово» запустить «%s».", {name})));
}

} // namespace norva
