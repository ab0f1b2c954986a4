/*
 * Keeps the latest phase and percentage, so that each report can redraw the whole status line
 * although it brings only part of it.
 */
#include "unattended/ConsoleObserver.h"

namespace norva {

void TConsoleObserver::PhaseStarted(const std::string& label)
{
    phase_ = label;
    if (console_.IsTerminal())
        ShowStatus({});
    else
        console_.Message({}, TMarkup::Literal(label));
}

void TConsoleObserver::StepStarted(const std::string& text)
{
    ShowStatus(text);
}

void TConsoleObserver::ExtractionProgress(const std::string& entryText, int overallPercent)
{
    percent_ = overallPercent;
    ShowStatus(entryText);
}

void TConsoleObserver::ShowStatus(const std::string& detail)
{
    // At 40 percent, phase "Copy" with detail "a.txt" gives "[40%] Copy a.txt".
    console_.Status("[" + std::to_string(percent_) + "%] " + phase_ + (detail.empty() ? "" : " " + detail));
}

} // namespace norva
