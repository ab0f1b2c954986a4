#pragma once

#include "install/JournalStore.h"
#include "install/JournalUndo.h"

#include <functional>
#include <string>
#include <vector>

namespace norva {

// A run of a product on this machine that was cut off (a crash, a kill, a
// power loss): its journal is not closed and no process holds it. Found, it
// is held by this object, so that no other setup recovers it at the same
// time. Everything here runs on the thread that runs installations (the
// user-interface thread, or the one thread of an unattended driver).
class TInterruptedRun {
public:
    TInterruptedRun(TStoredJournal journal, TJournalHold hold);
    TInterruptedRun(TInterruptedRun&&) = default;
    TInterruptedRun& operator=(TInterruptedRun&&) = default;

    const TJournalHeader& Header() const { return journal_.Header; }
    const std::string& Folder() const { return journal_.Folder; }

    // Undoes the run whole (UndoJournal), then removes its journal.
    // Requires: not rolled back before.
    TUndoResult RollBack(const TUndoProgress& progress);

private:
    TStoredJournal journal_;
    TJournalHold hold_;
};

// The interrupted runs of the product (by its program key), oldest first,
// held. The caller rolls each back before anything else looks at the
// directories they changed.
std::vector<TInterruptedRun> FindInterruptedRuns(const std::string& programKey);

// The same for one journal folder of this user's store; nothing when its run
// is over or alive, or for a folder elsewhere.
std::optional<TInterruptedRun> InterruptedRunIn(const std::string& folder);

// Tidies what runs of the product that ended left behind when they were cut
// off between closing their journal and taking their marks away: those
// marks go (they would turn away the setups of other workplaces), and the
// copies the journals kept for an undo.
void TidyEndedRuns(const std::string& programKey);

// What a setup tells before it recovers a run (the program's name and the
// run's directories).
std::string RecoveryNotice(const TJournalHeader& header);

// How a driver shows the recovery of each run: told the notice before the
// rollback, each change put back, and the outcome.
struct TRecoveryDisplay {
    std::function<void(const std::string& notice)> Starting;
    TUndoProgress Progress;
    std::function<void(const TUndoResult& result)> Finished;
};

// What a setup does first, before any page or check looks at a directory:
// tidies the product's ended runs (TidyEndedRuns) and the store's runs cut
// off before their first record (RemoveUnbegunRuns), then rolls back every interrupted run of the product, oldest
// first, telling the display.
void RecoverInterruptedRuns(const std::string& programKey, const TRecoveryDisplay& display);

} // namespace norva
