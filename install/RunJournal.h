#pragma once

#include "install/JournalRecord.h"
#include "install/JournalStore.h"
#include "pack/ExtractionJournal.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace norva {

// A file that an update moves out of the way because the new build no longer
// carries it.
struct TStaleFile {
    std::string Path;
    uint64_t Inode = 0;
    uint64_t Size = 0;
    uint32_t Crc = 0;
};

// The journal that one installation run keeps of its changes, so that a run
// cut off by a crash, a kill or a power loss can be undone whole, and a run
// that ended stays as the installation's record.
//
// Every Will... call records a change before the caller makes it, and has
// the record on the disk when it returns: a journal read after a power loss
// never misses a change that reached the disk. Records of what was done
// (Extracted, Moved) follow the change and reach the disk with the next
// record that must. Where a file is changed the first time, the journal
// keeps a copy of it as it was, or notes that it was missing. A journal that
// cannot be written raises the write error naming it: the change must then
// not be made.
//
// The journal file is held by this object (TJournalHold) until it goes;
// one thread at a time.
class TRunJournal final : public TExtractionJournal {
public:
    // Starts a journal in JournalsFolder() with the header as its first
    // record, which reaches the disk with the first change's. Raises
    // EFCreateError naming the journal when it cannot be made; nothing is
    // left behind then.
    static std::unique_ptr<TRunJournal> Begin(const TJournalHeader& header);
    TRunJournal(const TRunJournal&) = delete;
    TRunJournal& operator=(const TRunJournal&) = delete;
    // Lets the journal go as it stands (unfinished unless closed).
    ~TRunJournal() override;

    const std::string& Folder() const { return folder_; }
    const TJournalHeader& Header() const { return header_; }
    // Every record so far, the run record first.
    const std::vector<TJournalRecord>& Records() const { return records_; }
    // Whether anything besides the run record was recorded.
    bool RecordedChanges() const { return records_.size() > 1; }

    // A mark goes into the directory.
    void WillPlaceMark(const std::string& directory);
    // The folder will be made with the parents it lacks: each missing level,
    // outermost first, once per run.
    void WillCreateFolders(const std::string& path);
    // A file will be written, replaced or removed; recorded once per path.
    void WillChangeFile(const std::string& path);
    // The same for a product registry file, with the backup and temporary
    // names its flush uses beside it.
    void WillChangeRegistryFile(const std::string& path);
    // A machine-store value will be written or removed; once per key and name.
    void WillSetValue(const std::string& key, const std::string& name);
    // The files will be moved to backup names.
    void WillMoveStale(const std::vector<TStaleFile>& files);
    void Moved(const std::string& path, const std::string& backupName);

    void WillExtract(const TExtractionIntent& intent) override;
    void Extracted(const std::string& target, const std::string& backupName, const TLZMAFileInfo& entry) override;

    // Ends the run's journal with its outcome: what the files the run wrote
    // outside the extraction hold now, then the closing record; the copies
    // kept for an undo go. Raises the write error when the journal cannot be
    // written.
    void Close(const std::string& outcome);
    bool Closed() const { return closed_; }
    // Removes the journal and its folder, for a run whose every change was
    // undone (or that changed nothing). Failures are passed over.
    void Discard();

private:
    TJournalRecord& Append(TRecordKind kind, std::vector<std::string> fields);
    // Writes what was appended and brings it, with the copies made since
    // the last time, to the disk.
    void Commit();
    std::string Copy(const std::string& path);
    [[noreturn]] void RaiseWriteError() const;

    TRunJournal(std::string folder, TJournalHeader header, TJournalHold hold);

    std::string folder_;
    TJournalHeader header_;
    TJournalHold hold_;
    std::vector<TJournalRecord> records_;
    std::string pending_;
    // The run's folder holds names that are not on the disk yet: at first
    // the journal's own, later copies'.
    bool namesChanged_ = true;
    bool folderOnDisk_ = false;
    int copies_ = 0;
    bool closed_ = false;
    std::set<std::string> folders_;
    std::set<std::string> files_;
    std::set<std::string> values_;
};

} // namespace norva
