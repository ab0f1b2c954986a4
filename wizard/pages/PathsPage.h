#pragma once

#include "wizard/pages/PageBase.h"

class QLineEdit;
class QPushButton;

namespace norva {

class TFramedPanel;
class TNorvaTipPanel;
struct TPathsPageLayout;
struct TPathPanel;

// Page 3: the directories of the common and the user section.
class TPathsPage : public TPageBase {
    Q_OBJECT
public:
    explicit TPathsPage(QWidget* parent);

    // Shows, hides and fills the panels as the setup type wants them;
    // proposals go only into empty fields.
    void ApplyLayout(const TPathsPageLayout& layout);

    TFramedPanel* CommonPathPanel = nullptr;
    QLabel* PromptCommonPathLabel = nullptr;
    QLineEdit* CommonPathEdit = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    TNorvaTipPanel* CommonPathTip = nullptr;

    TFramedPanel* UserPathPanel = nullptr;
    QLabel* PromptUserPathLabel = nullptr;
    QLineEdit* UserPathEdit = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    TNorvaTipPanel* UserPathTip = nullptr;
};

} // namespace norva
