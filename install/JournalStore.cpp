#include "install/JournalStore.h"

#include "config/PathUtils.h"
#include "platform/ByteLock.h"
#include "platform/FileSystem.h"
#include "platform/StateFolder.h"

#include <algorithm>

namespace norva {

std::string JournalsFolder(bool make)
{
    const std::string state = make ? platform::MakeStateFolder() : platform::StateFolder();
    return state.empty() ? state : AddBackslash(state) + "journals";
}

std::string TStoredJournal::Outcome() const
{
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
    const std::optional<TJournalHeader> header = TJournalHeader::From(records.front());
    return TStoredJournal{folder, *header, std::move(records)};
}

std::vector<TStoredJournal> StoredJournals()
{
    std::vector<TStoredJournal> journals;
    const std::string root = JournalsFolder();
    const auto entries = root.empty() ? std::nullopt : platform::ListDirectory(root);
    if (!entries)
        return journals;
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : *entries) {
        if ((entry.attributes & platform::faDirectory) != 0)
            names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (std::optional<TStoredJournal> journal = ReadStoredJournal(AddBackslash(root) + name))
            journals.push_back(std::move(*journal));
    }
    return journals;
}

void RemoveUnbegunRuns()
{
    const std::string root = JournalsFolder();
    const auto entries = root.empty() ? std::nullopt : platform::ListDirectory(root);
    if (!entries)
        return;
    for (const platform::DirectoryEntry& entry : *entries) {
        const std::string folder = AddBackslash(root) + entry.name;
        if ((entry.attributes & platform::faDirectory) == 0 || ReadStoredJournal(folder))
            continue;
        TJournalHold hold = TJournalHold::TryExisting(AddBackslash(folder) + kJournalFileName);
        // Read again once it is ours: its run may have written meanwhile.
        if (hold.Held() && !ReadStoredJournal(folder))
            RemoveJournalFolder(folder, std::move(hold));
        else if (!hold.Held())
            platform::RemoveDirectory(folder);  // only an empty one goes
    }
}

void RemoveJournalFolder(const std::string& folder, TJournalHold&& hold)
{
    if (const auto entries = platform::ListDirectory(folder)) {
        for (const platform::DirectoryEntry& entry : *entries)
            platform::RemoveFile(AddBackslash(folder) + entry.name);
    }
    hold = TJournalHold();
    platform::RemoveDirectory(folder);
}

void RemoveJournalFolder(const std::string& folder)
{
    RemoveJournalFolder(folder, TJournalHold());
}

TJournalHold TJournalHold::Create(const std::string& journalFile)
{
    TJournalHold hold;
    hold.file_ = platform::File::Open(journalFile, platform::OpenMode::CreateNew);
    if (hold.file_.IsOpen() && !platform::TryLockFirstByte(hold.file_))
        hold.file_.Close();
    return hold;
}

TJournalHold TJournalHold::TryExisting(const std::string& journalFile)
{
    TJournalHold hold;
    hold.file_ = platform::File::Open(journalFile, platform::OpenMode::ReadWrite);
    if (hold.file_.IsOpen() && (!hold.file_.IsRegular() || !platform::TryLockFirstByte(hold.file_)))
        hold.file_.Close();
    return hold;
}

} // namespace norva
