/*
 * Runs the archive's restore of its backups, reporting each named entry to the caller.
 */
#include "install/Rollback.h"

namespace norva {

void RollBackExtraction(TSetupDat& archive, const TRollbackProgress& progress)
{
    archive.OnProgress = [&progress](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo* entry, int64_t) {
        if (entry != nullptr && progress)
            progress(entry->Name);
    };
    try {
        archive.RestoreBackups();
    } catch (...) {
        // The callback refers to the caller's progress, so it must not outlive this call.
        archive.OnProgress = nullptr;
        throw;
    }
    archive.OnProgress = nullptr;
}

} // namespace norva
