/*
 * Finds, reads and removes the folders of journal runs, and holds a journal file by a lock on its
 * first byte, which tells a live run from a dead one. Removal tries to rename the folder, deletes
 * its files, drops the hold and then removes the folder. Readers pass over the new name, and
 * RemoveLeftoverJournals finishes what was cut off.
 */
#include "install/JournalStore.h"

#include "config/PathUtils.h"
#include "platform/ByteLock.h"
#include "platform/FileSystem.h"
#include "platform/StateFolder.h"

#include <algorithm>

namespace norva {

std::string JournalsFolder(bool make)
{
    // Only the state folder is made here; the journals folder below it may still be missing.
    const std::string state = make ? platform::MakeStateFolder() : platform::StateFolder();
    return state.empty() ? state : AddBackslash(state) + "journals";
}

std::string TStoredJournal::Outcome() const
{
    // Only the last record counts: a run with anything after its closed record is unfinished.
    return !Records.empty() && Records.back().Kind == TRecordKind::Closed ? Records.back().Field(0) : std::string();
}

std::string TStoredJournal::JournalFile() const
{
    return AddBackslash(Folder) + kJournalFileName;
}

std::optional<TStoredJournal> ReadStoredJournal(const std::string& folder)
{
    const std::optional<std::string> text = platform::ReadPlainFile(AddBackslash(folder) + kJournalFileName);
    if (!text)
        return std::nullopt;
    std::vector<TJournalRecord> records = ParseJournal(*text);
    if (records.empty())
        return std::nullopt;
    // This has a value, since ParseJournal gives no records unless From accepts the first.
    const std::optional<TJournalHeader> header = TJournalHeader::From(records.front());
    return TStoredJournal{folder, *header, std::move(records)};
}

namespace {

// What a run's folder is called on its way out.
constexpr const char* kRemovedSuffix = ".gone";

bool RemoveFolderAndFiles(const std::string& folder, TJournalHold&& hold)
{
    if (const auto entries = platform::ListDirectory(folder)) {
        // Failures are not looked at one by one: a file that stays keeps the folder from going,
        // and the answer is then false.
        for (const platform::DirectoryEntry& entry : *entries)
            platform::RemoveFile(AddBackslash(folder) + entry.name);
    }
    hold = TJournalHold();
    return platform::RemoveDirectory(folder);
}

// Not one whole line: the run record, which comes first, never reached the
// disk whole, so nothing after it did.
bool RecordsNothing(const std::string& journalFile)
{
    const std::optional<std::string> text = platform::ReadPlainFile(journalFile, 64 * 1024);
    // An empty file counts as recording nothing; one that cannot be read does not, so its folder
    // stays.
    return text && text->find('\n') == std::string::npos;
}

} // namespace

std::vector<TStoredJournal> StoredJournals()
{
    std::vector<TStoredJournal> journals;
    // Asked without make, so looking for journals creates no state folder.
    const std::string root = JournalsFolder();
    const auto entries = root.empty() ? std::nullopt : platform::ListDirectory(root);
    if (!entries)
        return journals;
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : *entries) {
        if ((entry.attributes & platform::faDirectory) != 0 && !entry.name.ends_with(kRemovedSuffix))
            names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // A journal that cannot be read is passed over, and the others are still returned.
        if (std::optional<TStoredJournal> journal = ReadStoredJournal(AddBackslash(root) + name))
            journals.push_back(std::move(*journal));
    }
    return journals;
}

bool RemoveJournalFolder(const std::string& folder, TJournalHold&& hold)
{
    const std::string removed = folder + kRemovedSuffix;
    return RemoveFolderAndFiles(platform::MovePath(folder, removed) ? removed : folder, std::move(hold));
}

bool RemoveJournalFolder(const std::string& folder)
{
    return RemoveJournalFolder(folder, TJournalHold());
}

void RemoveLeftoverJournals()
{
    const std::string root = JournalsFolder();
    const auto entries = root.empty() ? std::nullopt : platform::ListDirectory(root);
    if (!entries)
        return;
    for (const platform::DirectoryEntry& entry : *entries) {
        const std::string folder = AddBackslash(root) + entry.name;
        if ((entry.attributes & platform::faDirectory) == 0)
            continue;
        if (entry.name.ends_with(kRemovedSuffix)) {
            // RemoveJournalFolder gives this name to folders already given up, so no lock is
            // tried.
            RemoveFolderAndFiles(folder, TJournalHold());
            continue;
        }
        const std::string file = AddBackslash(folder) + kJournalFileName;
        if (!platform::PathExists(file)) {
            platform::RemoveDirectory(folder);  // only an empty one goes
            continue;
        }
        // Read before locking, so a journal with records is not held even for a moment, which
        // would make another TryExisting on it fail.
        if (!RecordsNothing(file))
            continue;
        // Looked at again once held: its run may have written its first record meanwhile.
        TJournalHold hold = TJournalHold::TryExisting(file);
        if (hold.Held() && RecordsNothing(file))
            RemoveJournalFolder(folder, std::move(hold));
    }
}

TJournalHold TJournalHold::Create(const std::string& journalFile)
{
    TJournalHold hold;
    hold.file_ = platform::File::Open(journalFile, platform::OpenMode::CreateNew);
    // The file exists before it is locked, so another holder can come between. The hold is then
    // empty, and the file stays on the disk.
    if (hold.file_.IsOpen() && !platform::TryLockFirstByte(hold.file_))
        hold.file_.Close();
    return hold;
}

TJournalHold TJournalHold::TryExisting(const std::string& journalFile)
{
    TJournalHold hold;
    hold.file_ = platform::File::Open(journalFile, platform::OpenMode::ReadWrite);
    // Anything but a regular file is refused; a failed open or lock shows only as Held() answering
    // false.
    if (hold.file_.IsOpen() && (!hold.file_.IsRegular() || !platform::TryLockFirstByte(hold.file_)))
        hold.file_.Close();
    return hold;
}

} // namespace norva
