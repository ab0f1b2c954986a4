#pragma once

#include "wizard/pages/PageBase.h"

namespace norva {

// Page 0: the greeting, with the product's name and version.
class TWelcomePage : public TPageBase {
    Q_OBJECT
public:
    explicit TWelcomePage(QWidget* parent);

    void ShowProgram(const QString& name, const QString& version);

    TDrawLabel* ProgramTitleLabel = nullptr;
    TDrawLabel* WelcomeLabel = nullptr;
};

} // namespace norva
