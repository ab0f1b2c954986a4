#pragma once

#include "wizard/pages/PageBase.h"

namespace norva {

class TNorvaProgressBar;

// Page 7: the run's phase, its overall progress and its current step.
class TProgressPage : public TPageBase {
    Q_OBJECT
public:
    explicit TProgressPage(QWidget* parent);

    // The run's phase, above the bar.
    void ShowPhase(const QString& phase);

    QLabel* ProgressLabel = nullptr;
    TNorvaProgressBar* OverallProgress = nullptr;
    QLabel* NowLabel = nullptr;
};

} // namespace norva
