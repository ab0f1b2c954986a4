/*
 * Lets the user choose a Programs-menu folder and shortcuts in two other places. The folder's
 * check box shows or hides the panel with the folder's name through a signal connection, so the
 * two stay in step after construction. Captions are empty until SetProgramName formats them, and
 * Unavailable turns off a box whose place does not exist.
 */
#include "wizard/pages/IconsPage.h"

#include "ui/FramedPanel.h"
#include "ui/MnemonicText.h"
#include "ui/MultiLineCheckBox.h"
#include "wizard/Separators.h"

#include <QLabel>
#include <QLineEdit>

namespace norva {

namespace {

// In these three captions %s stands for the program name; each must keep exactly one, since
// SetProgramName passes one argument.
constexpr const char* kFolderCaption = "Создать папку с ярлыками для «%s» в меню «Программы»";
constexpr const char* kDesktopCaption = "Создать ярлычок для запуска «%s» на рабочем столе";
constexpr const char* kQuickLaunchCaption = "Создать ярлычок для запуска «%s» на панели быстрого запуска";

// Makes a wrapping check box with no text; the parent owns it.
TMultiLineCheckBox* AddCheckBox(QWidget* parent, const QRect& bounds, const char* name)
{
    auto* box = new TMultiLineCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(bounds);
    box->SetWordWrap(true);
    return box;
}

} // namespace

TIconsPage::TIconsPage(QWidget* parent)
    : TPageBase(QStringLiteral("Меню «Пуск» и ярлыки"),
                QStringLiteral("      ...настройте группу программ в меню «Пуск» и ярлыки в других местах..."), parent)
{
    const int top = Top();
    const int width = kWidth - 32;
    CreateProgramFolderCheckBox = AddCheckBox(this, QRect(16, top + 12, width, 34), "CreateProgramFolderCheckBox");
    // Ticked before the connection below is made, so no signal is sent to the panel. That is right
    // only because a new child panel is shown with its page by default; a box that began unticked
    // would need the panel hidden by hand.
    CreateProgramFolderCheckBox->setChecked(true);

    ProgramFolderNamePanel = new TFramedPanel(this);
    ProgramFolderNamePanel->setObjectName(QStringLiteral("ProgramFolderNamePanel"));
    ProgramFolderNamePanel->setGeometry(16, top + 50, width, 58);
    QLabel* prompt = AddLabel(ProgramFolderNamePanel, QStringLiteral("Как назвать папку в меню «Программы»?"),
                              QRect(20, 6, width - 40, 16));
    ProgramFolderNameEdit = new QLineEdit(ProgramFolderNamePanel);
    prompt->setBuddy(ProgramFolderNameEdit);
    ProgramFolderNameEdit->setObjectName(QStringLiteral("ProgramFolderNameEdit"));
    ProgramFolderNameEdit->setGeometry(20, 26, width - 40, 22);
    // toggled fires only when the state changes, whether by a click or by setChecked, so code that
    // unticks the box hides the panel too.
    connect(CreateProgramFolderCheckBox, &QCheckBox::toggled, ProgramFolderNamePanel, &QWidget::setVisible);

    auto* scar = new TScarPaintBox(this);
    scar->setGeometry(16, top + 120, width, 2);

    CreateDesktopShortcutsCheckBox = AddCheckBox(this, QRect(16, top + 134, width, 34), "CreateDesktopShortcutsCheckBox");
    CreateQuickLanchShortcutsCheckBox =
        AddCheckBox(this, QRect(16, top + 174, width, 34), "CreateQuickLanchShortcutsCheckBox");
}

void TIconsPage::SetProgramName(const std::string& name)
{
    CreateProgramFolderCheckBox->setText(MnemonicFreeText(TMarkup::Format(kFolderCaption, {name})));
    CreateDesktopShortcutsCheckBox->setText(MnemonicFreeText(TMarkup::Format(kDesktopCaption, {name})));
    CreateQuickLanchShortcutsCheckBox->setText(MnemonicFreeText(TMarkup::Format(kQuickLaunchCaption, {name})));
}

// Unticking comes first so that a greyed box cannot keep a tick that would still read as a choice.
// Given the folder's box, it also hides the name panel through toggled.
void TIconsPage::Unavailable(TMultiLineCheckBox& box)
{
    box.setChecked(false);
    box.setEnabled(false);
}

} // namespace norva
