/*
 * Builds two directory panels, common and user, each with a prompt, a path field, a browse button
 * and a tip. MakePanel creates the controls and the constructor copies their pointers into the
 * page's public fields. ApplyLayout later shows, fills and stacks the panels to suit the setup
 * type. The browse buttons are not connected to anything here.
 */
#include "wizard/pages/PathsPage.h"

#include "choices/PathsPage.h"
#include "ui/FramedPanel.h"
#include "ui/TipPanel.h"
#include "wizard/Separators.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace norva {

namespace {

// Carries one panel's controls from MakePanel to the constructor. The pointers do not own: the
// controls belong to their Qt parents.
struct PanelParts {
    TFramedPanel* panel;
    QLabel* prompt;
    QLineEdit* edit;
    QPushButton* browse;
    TNorvaTipPanel* tip;
};

// One directory panel; top is where its controls begin inside it.
PanelParts MakePanel(QWidget* page, const QRect& bounds, int top, const QString& prompt, const QString& tip,
                     const QString& name)
{
    PanelParts parts{};
    parts.panel = new TFramedPanel(page);
    // The name is a prefix or middle part of the object names: "User" gives UserPathPanel,
    // PromptUserPathLabel, UserPathEdit and UserPathTip.
    parts.panel->setObjectName(name + QStringLiteral("PathPanel"));
    parts.panel->setGeometry(bounds);
    // Leaves 8 pixels free on each side. For a panel 477 wide this is 461: the field runs from 8
    // to 385, the button from 391 to 469, and so the button ends level with the prompt and the
    // tip.
    const int width = bounds.width() - 16;
    parts.prompt = AddLabel(parts.panel, prompt, QRect(8, top, width, 16));
    parts.prompt->setObjectName(QStringLiteral("Prompt") + name + QStringLiteral("PathLabel"));
    parts.edit = new QLineEdit(parts.panel);
    parts.edit->setObjectName(name + QStringLiteral("PathEdit"));
    // The prompt names the field for a screen reader.
    parts.prompt->setBuddy(parts.edit);
    parts.edit->setGeometry(8, top + 20, width - 84, 22);
    parts.browse = new QPushButton(parts.panel);
    parts.browse->setText(QStringLiteral("Обзор..."));
    parts.browse->setAccessibleDescription(prompt);
    parts.browse->setGeometry(width - 70, top + 19, 78, 24);
    parts.tip = new TNorvaTipPanel(parts.panel);
    parts.tip->setObjectName(name + QStringLiteral("PathTip"));
    parts.tip->setGeometry(8, top + 50, width, 52);
    parts.tip->SetWebStyle(true);
    // Grey words around the size, which its own tag brings out.
    parts.tip->SetFontColor(clGrayText);
    parts.tip->SetAlignment(taLeftJustify);
    parts.tip->SetCaption(tip);
    return parts;
}

// Brings one panel into line with its part of the layout. A hidden panel returns early and keeps
// its old texts and path, so the path is still there if the panel is shown again.
void ApplyPanel(const TPathPanel& layout, TFramedPanel& panel, QLabel& prompt, QLineEdit& edit, QPushButton& browse,
                TNorvaTipPanel& tip)
{
    panel.setVisible(layout.Shown);
    if (!layout.Shown)
        return;
    prompt.setText(QString::fromStdString(layout.Prompt));
    // Both buttons read "Обзор...": the prompt tells which directory each one chooses.
    browse.setAccessibleDescription(prompt.text());
    tip.SetCaption(layout.Tip);
    // What the field already holds wins, be it typed by the user or proposed by an earlier call; a
    // new proposal gets in only once the field is empty.
    if (edit.text().isEmpty() && !layout.Proposal.empty())
        edit.setText(QString::fromStdString(layout.Proposal));
}

} // namespace

TPathsPage::TPathsPage(QWidget* parent)
    : TPageBase(QStringLiteral("Пути установки"),
                QStringLiteral("      ...укажите, в каких каталогах должны быть установлены основные компоненты..."),
                parent)
{
    const int top = Top();
    // The tip texts passed here, and the prompts, stand only until ApplyLayout shows the panel
    // with its own.
    const PanelParts common =
        MakePanel(this, QRect(8, top + 4, kWidth - 16, 124), 8,
                  QStringLiteral("Общий раздел следует установить в каталог:"), QStringLiteral("про общий раздел..."),
                  QStringLiteral("Common"));
    CommonPathPanel = common.panel;
    PromptCommonPathLabel = common.prompt;
    CommonPathEdit = common.edit;
    SpeedButton1 = common.browse;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    CommonPathTip = common.tip;

    // Its controls begin at 12 rather than 8, to leave room for the engraved line along the
    // panel's top.
    const PanelParts user = MakePanel(this, QRect(8, top + 130, kWidth - 16, 128), 12,
                                      QStringLiteral("Пользовательский раздел следует установить в каталог:"),
                                      QStringLiteral("про пользовательский..."), QStringLiteral("User"));
    UserPathPanel = user.panel;
    PromptUserPathLabel = user.prompt;
    UserPathEdit = user.edit;
    SpeedButton2 = user.browse;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    UserPathTip = user.tip;
    // A child of the user panel rather than of the page, so the line moves and hides along with
    // it.
    auto* scar = new TScarPaintBox(UserPathPanel);
    scar->setGeometry(0, 0, UserPathPanel->width(), 2);
}

// Fills both panels, then places the user panel by whether the common one is shown.
// QRect::bottom() is the last row inside the rectangle: the common panel starts at 53 and is 124
// high, so its bottom is 176, and adding 3 gives 179, the same place as in the constructor (49 +
// 130). Without the common panel the user panel goes to 53.
void TPathsPage::ApplyLayout(const TPathsPageLayout& layout)
{
    ApplyPanel(layout.Common, *CommonPathPanel, *PromptCommonPathLabel, *CommonPathEdit, *SpeedButton1, *CommonPathTip);
    ApplyPanel(layout.User, *UserPathPanel, *PromptUserPathLabel, *UserPathEdit, *SpeedButton2, *UserPathTip);
    // The panels stack from the top, so a lone user panel takes the first place.
    UserPathPanel->move(UserPathPanel->x(), layout.Common.Shown ? CommonPathPanel->geometry().bottom() + 3 : Top() + 4);
}

} // namespace norva
