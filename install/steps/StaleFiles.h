#pragma once

#include "install/InstallStep.h"

namespace norva {

// An update takes away what the previous installation of the package put
// into a section and this build no longer carries: for each section the
// run extracts, the newest successful run here that installed it
// (InstallRecords.h) names its files; those that the package has no entry
// for (letter case aside) and that still hold what was installed (size and
// CRC) move to backup names, as replaced files do, recorded in the journal
// first so that a rollback or a recovery brings them back. A file changed
// since is left and named in KeptChangedFiles. Without such a run (an
// installation made before journals were kept, or none) nothing is taken.
class TStaleFilesStep final : public TInstallStep {
public:
    void Run(TRunContext& run) override;
};

} // namespace norva
