#include "install/RunJournal.h"

#include "config/IniFile.h"
#include "config/PathUtils.h"
#include "pack/BackupNames.h"
#include "pack/Crc32.h"
#include "pack/LzmaFileMap.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileCommit.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/MachineStore.h"
#include "platform/Process.h"
#include "registry/RegistryFileWriter.h"

#include <chrono>
#include <ctime>

namespace norva {

namespace {

// Sorts by age: the start in UTC to the microsecond, then what tells two
// runs of one moment apart.
std::string RunFolderName(const TJournalHeader& header)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", std::gmtime(&seconds));
    const std::string targets = platform::CanonicalPath(header.CommonPath) + "|" + platform::CanonicalPath(header.UserPath);
    return Format("%s.%06lldZ-%d-%08x", stamp, static_cast<long long>(micros), platform::CurrentProcessId(),
                  pack::Crc32(targets));
}

std::string WithoutSeparator(const std::string& path)
{
    const std::string stripped = StripBackslashes(path);
    return stripped.empty() ? "/" : stripped;
}

using platform::KindOf;

} // namespace

TRunJournal::TRunJournal(std::string folder, TJournalHeader header, TJournalHold hold)
    : folder_(std::move(folder)), header_(std::move(header)), hold_(std::move(hold))
{
}

TRunJournal::~TRunJournal() = default;

std::unique_ptr<TRunJournal> TRunJournal::Begin(const TJournalHeader& header)
{
    const std::string root = JournalsFolder(true);
    const std::string folder = AddBackslash(root) + RunFolderName(header);
    const std::string file = root.empty() ? std::string(kJournalFileName) : AddBackslash(folder) + kJournalFileName;
    const auto refuse = [&file] { throw EFCreateError(Format(kCannotCreateFile, file.c_str())); };
    if (root.empty() || !ForceDirs(root) || !platform::CreateDirectory(folder))
        refuse();
    TJournalHold hold = TJournalHold::Create(file);
    // Another setup's recovery may have taken the folder while it was empty.
    if (!hold.Held() && !platform::PathExists(folder) && platform::CreateDirectory(folder))
        hold = TJournalHold::Create(file);
    if (!hold.Held()) {
        platform::RemoveDirectory(folder);
        refuse();
    }
    std::unique_ptr<TRunJournal> journal(new TRunJournal(folder, header, std::move(hold)));
    // The run record reaches the disk with the first record of a change.
    journal->records_.push_back(header.Record());
    journal->pending_ = JournalLine(journal->records_.back());
    return journal;
}

TJournalRecord& TRunJournal::Append(TRecordKind kind, std::vector<std::string> fields)
{
    records_.push_back({kind, std::move(fields)});
    pending_ += JournalLine(records_.back());
    return records_.back();
}

void TRunJournal::RaiseWriteError() const
{
    throw EWriteError(Format(kIniWriteError, (AddBackslash(folder_) + kJournalFileName).c_str()));
}

void TRunJournal::Commit()
{
    platform::File& file = hold_.File();
    if (!pending_.empty()) {
        if (!file.Seek(file.Size()) || file.Write(pending_.data(), pending_.size()) != static_cast<int64_t>(pending_.size()))
            RaiseWriteError();
        pending_.clear();
    }
    // The names of the copies, of the journal and of its folder count as much
    // as the bytes, which the copies brought to the disk themselves.
    if (!platform::SyncFile(file) || (namesChanged_ && !platform::SyncFolderOf(AddBackslash(folder_) + kJournalFileName))
        || (!folderOnDisk_ && !platform::SyncFolderOf(folder_)))
        RaiseWriteError();
    namesChanged_ = false;
    folderOnDisk_ = true;
}

std::string TRunJournal::Copy(const std::string& path, bool linkItself)
{
    const std::string name = "copy-" + std::to_string(++copies_);
    const std::string copy = AddBackslash(folder_) + name;
    if (!(linkItself ? platform::ReplaceWithLinkCopy(copy, path) : platform::ReplaceWithCopyOf(copy, path)))
        RaiseWriteError();
    namesChanged_ = true;
    return name;
}

void TRunJournal::WillPlaceMark(const std::string& directory)
{
    Append(TRecordKind::Mark, {directory});
    Commit();
}

void TRunJournal::WillCreateFolders(const std::string& path)
{
    std::vector<std::string> missing;
    for (std::string level = WithoutSeparator(platform::FullPath(path)); level != "/" && !platform::PathExists(level);
         level = WithoutSeparator(level.substr(0, level.find_last_of(platform::kPathSeparator))))
        missing.push_back(level);
    bool added = false;
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        const std::string folder = AddBackslash(*level);
        if (folders_.insert(folder).second) {
            Append(TRecordKind::Folder, {folder});
            added = true;
        }
    }
    if (added)
        Commit();
}

void TRunJournal::WillChangeFile(const std::string& path)
{
    if (!files_.insert(path).second)
        return;
    switch (KindOf(path)) {
    case platform::EntryKind::Missing: Append(TRecordKind::Saved, {path, ""}); break;
    case platform::EntryKind::File: Append(TRecordKind::Saved, {path, Copy(path, false)}); break;
    // The writers replace a link by a file of their own and never write
    // through it: the link itself is what comes back. What it leads to may
    // be another user's file, whose bytes an undo would put where the link
    // was, for whoever planted it there to read.
    case platform::EntryKind::Link: Append(TRecordKind::Saved, {path, Copy(path, true)}); break;
    // No writer of the run writes over a folder or a device.
    default: return;
    }
    Commit();
}

void TRunJournal::WillChangeRegistryFile(const std::string& path)
{
    if (files_.contains(path))
        return;
    // The flush's backup and temporary files are changes of the run as well.
    WillChangeFile(BackupName(path));
    WillChangeFile(BackupName(path) + ".~~~");
    WillChangeFile(path + ".~~~");
    files_.insert(path);
    const platform::EntryKind kind = KindOf(path);
    if (kind == platform::EntryKind::Missing)
        Append(TRecordKind::Registry, {path, ""});
    else if (kind == platform::EntryKind::File || kind == platform::EntryKind::Link)
        Append(TRecordKind::Registry, {path, Copy(path, false)});
    else
        return;
    Commit();
}

void TRunJournal::WillSetValue(const std::string& key, const std::string& name)
{
    if (!values_.insert(key + "\n" + name).second)
        return;
    const bool present = platform::MachineValueExists(key, name);
    Append(TRecordKind::Value,
           {key, name, present ? "1" : "0", present ? platform::ReadMachineValue(key, name).value_or("") : ""});
    Commit();
}

void TRunJournal::WillMoveStale(const std::vector<TStaleFile>& files)
{
    if (files.empty())
        return;
    for (const TStaleFile& file : files)
        Append(TRecordKind::Stale,
               {file.Path, std::to_string(file.Inode), std::to_string(file.Size), std::to_string(file.Crc)});
    Commit();
}

void TRunJournal::Moved(const std::string& path, const std::string& backupName)
{
    Append(TRecordKind::Moved, {path, backupName});
}

void TRunJournal::WillExtract(const TExtractionIntent& intent)
{
    for (const std::string& folder : intent.Folders) {
        if (folders_.insert(folder).second)
            Append(TRecordKind::Folder, {folder});
    }
    // Most temporary names are the target's own; those take no room.
    for (const TExtractionIntent::File& file : intent.Files)
        Append(TRecordKind::Intent, {file.Target, file.Temporary == pack::TemporaryNameOf(file.Target) ? "" : file.Temporary,
                                     file.Replaced ? std::to_string(*file.Replaced) : std::string(),
                                     std::to_string(file.Size), std::to_string(file.Crc)});
    Commit();
}

void TRunJournal::Extracted(const std::string& target, const std::string& backupName, const TLZMAFileInfo&)
{
    Append(TRecordKind::Placed, {target, backupName});
}

void TRunJournal::Close(const std::string& outcome)
{
    for (const std::string& path : files_) {
        if (const std::optional<pack::TFileSum> sum = pack::FileSum(path); sum && KindOf(path) == platform::EntryKind::File)
            Append(TRecordKind::Final, {path, std::to_string(sum->Size), std::to_string(sum->Crc)});
    }
    Append(TRecordKind::Closed, {outcome});
    Commit();
    closed_ = true;
    // A closed journal is a record that nobody recovers: held on, it would
    // keep its folder from going on Windows while this run object lives.
    hold_ = TJournalHold();
    for (int copy = 1; copy <= copies_; ++copy)
        platform::RemoveFile(AddBackslash(folder_) + "copy-" + std::to_string(copy));
}

void TRunJournal::Discard()
{
    RemoveJournalFolder(folder_, std::move(hold_));
    closed_ = true;
}

} // namespace norva
