#pragma once

#include "wizard/pages/PageBase.h"

#include <string>

namespace norva {

// Page 0: the greeting, with the product's name and version.
class TWelcomePage : public TPageBase {
    Q_OBJECT
public:
    explicit TWelcomePage(QWidget* parent);

    // The name and the version come from the package: they are shown as
    // the characters they are.
    void ShowProgram(const std::string& name, const std::string& version);

    TDrawLabel* ProgramTitleLabel = nullptr;
    TDrawLabel* WelcomeLabel = nullptr;
};

} // namespace norva
