/*
 * Finds the runs of a program that were cut off, takes hold of each and undoes it.
 * InterruptedRunIn decides whether one journal folder qualifies; FindInterruptedRuns asks it about
 * the program's unfinished journals, and RecoverInterruptedRuns rolls the results back after
 * tidying. An empty outcome marks a journal that was not closed, and the hold tells whether its
 * run is still alive.
 */
#include "install/Recovery.h"

#include "config/PathUtils.h"
#include "install/Rollback.h"
#include "install/TargetMark.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <stdexcept>

namespace norva {

TInterruptedRun::TInterruptedRun(TStoredJournal journal, TJournalHold hold)
    : journal_(std::move(journal)), hold_(std::move(hold))
{
}

TUndoResult TInterruptedRun::RollBack(const TUndoProgress& progress)
{
    // The hold is moved out below, so a second call finds it gone and raises.
    if (!hold_.Held())
        throw std::logic_error("an interrupted run rolled back twice");
    // The undo needs the journal's folder, so that goes afterwards; should the undo raise, the
    // folder is not removed.
    const TUndoResult result = UndoJournal(journal_.Folder, journal_.Records, progress);
    RemoveJournalFolder(journal_.Folder, std::move(hold_));
    return result;
}

std::optional<TInterruptedRun> InterruptedRunIn(const std::string& folder)
{
    // A mark names its journal; only this user's own store is believed.
    const std::string store = JournalsFolder();
    const std::string prefix = AddBackslash(store);
    // Only a direct child of the store passes: with the store /s, /s/r1 gives r1, while /s/r1/x
    // gives r1/x and is turned down for its separator.
    const std::string name = folder.starts_with(prefix) ? folder.substr(prefix.size()) : std::string();
    if (store.empty() || name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    // Read without a hold, to turn down ended runs early and to learn which file to hold.
    const std::optional<TStoredJournal> seen = ReadStoredJournal(folder);
    if (!seen || !seen->Outcome().empty())
        return std::nullopt;
    TJournalHold hold = TJournalHold::TryExisting(seen->JournalFile());
    if (!hold.Held())
        return std::nullopt;
    // Read again now that it is ours: its run may have ended meanwhile.
    std::optional<TStoredJournal> journal = ReadStoredJournal(folder);
    if (!journal || !journal->Outcome().empty())
        return std::nullopt;
    return TInterruptedRun(std::move(*journal), std::move(hold));
}

std::vector<TInterruptedRun> FindInterruptedRuns(const std::string& programKey)
{
    std::vector<TInterruptedRun> runs;
    for (const TStoredJournal& journal : StoredJournals()) {
        if (journal.Header.ProgramKey != programKey || !journal.Outcome().empty())
            continue;
        // The list was read without a hold, so the state is checked again here; a run that cannot
        // be held is left out silently.
        if (std::optional<TInterruptedRun> run = InterruptedRunIn(journal.Folder))
            runs.push_back(std::move(*run));
    }
    return runs;
}

void TidyEndedRuns(const std::string& programKey)
{
    for (const TStoredJournal& journal : StoredJournals()) {
        if (journal.Header.ProgramKey != programKey || journal.Outcome().empty())
            continue;
        for (const std::string& target : journal.Header.Targets())
            RemoveTargetMark(target, journal.Folder);
        // Only the copies go; the records stay, since a later removal of the installation reads
        // them.
        if (const auto entries = platform::ListDirectory(journal.Folder)) {
            for (const platform::DirectoryEntry& entry : *entries) {
                if (entry.name.starts_with("copy-"))
                    platform::RemoveFile(AddBackslash(journal.Folder) + entry.name);
            }
        }
    }
}

void RecoverInterruptedRuns(const std::string& programKey, const TRecoveryDisplay& display)
{
    TidyEndedRuns(programKey);
    RemoveLeftoverJournals();
    // All runs are found and held before the first one is rolled back.
    for (TInterruptedRun& cut : FindInterruptedRuns(programKey)) {
        if (display.Starting)
            display.Starting(RecoveryNotice(cut.Header()));
        const TUndoResult result = cut.RollBack(display.Progress);
        if (display.Finished)
            display.Finished(result);
    }
}

std::string RecoveryNotice(const TJournalHeader& header)
{
    std::string places;
    // Targets /a and /b give «/a» и «/b»; no targets leave the text empty.
    for (const std::string& target : header.Targets())
        places += (places.empty() ? "«" : " и «") + target + "»";
    return Format(kRecoveryNotice, header.ProgramName.c_str(), places.c_str());
}

} // namespace norva
