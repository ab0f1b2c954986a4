#pragma once

#include "pack/SetupDat.h"

#include <functional>
#include <string>

namespace norva {

// What the drivers show around a rollback.
inline constexpr const char* kRollbackRunning = "Идет откат установки...";
inline constexpr const char* kRollbackDone = "Откат установки закончен.";
// Put before the name of the entry being restored.
inline constexpr const char* kRestoringEntry = "Восстанавливаю: ";

// Receives the stored name of each entry as the rollback reaches it.
using TRollbackProgress = std::function<void(const std::string& entryName)>;

// Undoes the archive's last extraction (TSetupDat::RestoreBackups): files it
// created go, the files they replaced take their names again, folders it
// created go once empty. Nothing else a run did is touched. Failures inside
// the walk are passed over. The progress callback is the archive's progress
// handler only for the walk's duration, also when the walk raises.
// UI thread only; the callback is where a driver pumps.
void RollBackExtraction(TSetupDat& archive, const TRollbackProgress& progress);

} // namespace norva
