#pragma once

#include "install/RunObserver.h"
#include "unattended/Console.h"

#include <functional>
#include <string>

namespace norva {

// The installation run on the console: on a terminal one status line with
// the overall percentage, the phase and the current entry or step; elsewhere
// one line per phase. Cancelling is asked of the given check (an interrupt
// of the process). The console must outlive the observer.
class TConsoleObserver : public TRunObserver {
public:
    TConsoleObserver(TConsole& console, std::function<bool()> cancelRequested)
        : console_(console), cancelRequested_(std::move(cancelRequested))
    {
    }

    void PhaseStarted(const std::string& label) override;
    void StepStarted(const std::string& text) override;
    void ExtractionProgress(const std::string& entryText, int overallPercent) override;
    // A console has no button to hide.
    void CancelAllowed(bool) override {}
    bool CancelRequested() override { return cancelRequested_ && cancelRequested_(); }
    // Nothing else waits for this thread.
    void Pump() override {}

private:
    void ShowStatus(const std::string& detail);

    TConsole& console_;
    std::function<bool()> cancelRequested_;
    std::string phase_;
    int percent_ = 0;
};

} // namespace norva
