#pragma once

#include "install/JournalRecord.h"
#include "platform/File.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

// Where the journals of this user's runs lie: a folder per run below
// "journals" in the state folder (platform/StateFolder.h), named by the
// run's start (UTC, to the microsecond), its process and its targets, so
// that names sort by age. Each holds the journal file and the copies of
// files that an undo puts back.
inline constexpr const char* kJournalFileName = "journal";
// Empty when the state folder is unknown; with make, the folder is made for a
// writer, and empty when it cannot be.
std::string JournalsFolder(bool make = false);

// One journal as it was read.
struct TStoredJournal {
    std::string Folder;
    TJournalHeader Header;
    std::vector<TJournalRecord> Records;

    // The outcome of a closed run ("installed", "kept"); empty while unfinished.
    std::string Outcome() const;
    std::string JournalFile() const;
};

// Reads the journal in a run's folder: nothing when the file is missing or
// its first record is no run record. Records after a cut or damaged line are
// not believed (ParseJournal).
std::optional<TStoredJournal> ReadStoredJournal(const std::string& folder);

// Every readable journal of the store, oldest first.
std::vector<TStoredJournal> StoredJournals();

class TJournalHold;
// Removes a run's folder with the journal and the copies in it, and answers
// whether it went. The folder first takes a name that no reader takes for a
// run's, so that a removal cut off never leaves part of a journal behind as
// one; the next start takes what it left (RemoveLeftoverJournals). Where it
// cannot be renamed (a file open in it on Windows) it goes under its own
// name. The holder of the journal, if any, lets it go once the files are
// gone and before the folder goes: Windows takes a file away only when its
// last handle closes, and until then its folder cannot go either, while
// nobody else may take the journal up between the two.
bool RemoveJournalFolder(const std::string& folder, TJournalHold&& hold);
bool RemoveJournalFolder(const std::string& folder);

// Takes away what was cut off in the store: folders on their way out, empty
// run folders, and those of journals without one whole line, whose runs were
// cut off before they recorded anything and so changed nothing (every change
// follows its record, and the run record before it, on the disk). Any
// product's. A journal that a run still holds is left alone, and so is any
// line, which may be a record of a later build; a run that makes its folder
// meanwhile makes it again (TRunJournal::Begin).
void RemoveLeftoverJournals();

// The journal file of a run, held for this process: while one holds it, no
// other process (and no other holder in this one) can. The system lets it go
// when the holder's process ends, however it ends, so a journal that nobody
// holds and that is not closed belongs to a run whose process is gone.
class TJournalHold {
public:
    TJournalHold() = default;
    // Creates the journal file (it must not exist yet) and holds it.
    static TJournalHold Create(const std::string& journalFile);
    // Holds an existing journal file; not held when another holder has it.
    static TJournalHold TryExisting(const std::string& journalFile);

    bool Held() const { return file_.IsOpen(); }
    platform::File& File() { return file_; }

private:
    platform::File file_;
};

} // namespace norva
