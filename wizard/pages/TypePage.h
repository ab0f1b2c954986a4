#pragma once

#include "wizard/pages/PageBase.h"

#include "platform/Markup.h"

#include <string>
#include <vector>

namespace norva {

class TNorvaComboBox;

// Page 2: the setup type and its description.
class TTypePage : public TPageBase {
    Q_OBJECT
public:
    explicit TTypePage(QWidget* parent);

    void SetItems(const std::vector<TMarkup>& items);

    QLabel* ProgImage = nullptr;
    TNorvaComboBox* SetupTypeCombo = nullptr;
    TDrawLabel* AboutSetupTypeLabel = nullptr;
};

} // namespace norva
