#pragma once

#include "wizard/pages/PageBase.h"

#include <string>

namespace norva {

class TMultiLineCheckBox;

// Page 9: the success, and the offer to start the product.
class TFinishPage : public TPageBase {
    Q_OBJECT
public:
    explicit TFinishPage(QWidget* parent);

    void SetProgramName(const std::string& name);

    TDrawLabel* SuccessFinishedLabel = nullptr;
    TMultiLineCheckBox* LaunchProgAfterCloseCheckBox = nullptr;
};

} // namespace norva
