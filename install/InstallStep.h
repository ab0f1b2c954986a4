#pragma once

#include "choices/SetupType.h"
#include "install/RunContext.h"

#include <memory>

namespace norva {

// One unit of work of the installation run. A step that fails raises an
// exception whose text is the user's message; the run stops there. What a
// step did before it failed stays done: the run never undoes anything.
// Called on the thread that runs the installation.
class TInstallStep {
public:
    virtual ~TInstallStep() = default;
    virtual void Run(TRunContext& run) = 0;
};

// One row of the run: which setup types run the step, what the observer
// shows before it, and whether the user may still cancel while it runs.
struct TRunStep {
    // The trait that selects the types; null for every type.
    bool TSetupTypeTraits::*RunsFor = nullptr;
    // The phase label, shown when it differs from the current one; null keeps it.
    const char* Phase = nullptr;
    // The step text shown before the step; null shows none.
    const char* Text = nullptr;
    bool Cancellable = false;
    std::unique_ptr<TInstallStep> Step;
};

} // namespace norva
