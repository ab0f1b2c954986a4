#pragma once

#include <string>

namespace norva {

// How an installation run shows itself: the wizard's Progress page, or the
// unattended mode's output. The run calls it on the thread that runs it.
class TRunObserver {
public:
    virtual ~TRunObserver() = default;

    // The phase now running ("Извлечение файлов:", ...).
    virtual void PhaseStarted(const std::string& label) = 0;
    // The step now running ("Создаю Profiles\Profiles.map", ...).
    virtual void StepStarted(const std::string& text) = 0;
    // During the extraction: the current entry's text ("Извлекаю <name>: <n>%"),
    // empty when the report concerns no entry, and the percentage of all bytes
    // the run extracts.
    virtual void ExtractionProgress(const std::string& entryText, int overallPercent) = 0;
    // Whether cancelling is possible now (the Cancel button's visibility).
    virtual void CancelAllowed(bool allowed) = 0;
    // Whether the user has confirmed cancelling; asked during the extraction.
    virtual bool CancelRequested() = 0;
    // Lets the window process what is pending (repaints, the Cancel button).
    virtual void Pump() = 0;
};

} // namespace norva
