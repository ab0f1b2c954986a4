#pragma once

#include "install/JournalRecord.h"

#include <functional>
#include <string>
#include <vector>

namespace norva {

// What the undo of a run did.
struct TUndoResult {
    // Changes put back: files removed or restored, backups moved back,
    // folders removed, values reset. Zero when nothing needed undoing.
    int Undone = 0;
    // What could not be put back, by path or key.
    std::vector<std::string> Failed;
};

// Told the path or key of each change as the undo reaches it.
using TUndoProgress = std::function<void(const std::string& what)>;

// Undoes every change the records name, newest first, within the places of
// TJournalPlaces: the extraction (new files go, replaced ones come back from
// their backups, found by the identity the journal noted, so that a backup
// the journal did not get to name is found too), stale files moved back,
// files put back from the journal's copies or removed where they were
// missing, registry files likewise and then the product registry's shared
// tree put back from them for the programs attached to it, machine-store
// values reset, and the folders the run made removed once empty. Then the
// run's marks go and the folders made for the targets are tried again.
//
// Every step can be done again: an undo that is cut off and run once more
// ends in the same state. Records outside the places are passed over;
// nothing is ever written or removed elsewhere. Failures are collected, not
// raised. The caller holds the journal (TJournalHold), on the thread that
// runs the installation.
TUndoResult UndoJournal(const std::string& journalFolder, const std::vector<TJournalRecord>& records,
                        const TUndoProgress& progress);

} // namespace norva
