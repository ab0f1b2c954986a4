#include "install/JournalUndo.h"

#include "config/PathUtils.h"
#include "install/JournalPlaces.h"
#include "install/TargetMark.h"
#include "pack/BackupNames.h"
#include "pack/Crc32.h"
#include "pack/TextCase.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MachineStore.h"
#include "registry/RegistryImage.h"
#include "registry/ShareRegistry.h"

#include <filesystem>
#include <map>

namespace norva {

namespace {

struct Parts {
    std::string folder;
    std::string name;
};

Parts Split(const std::string& path)
{
    const size_t slash = path.find_last_of(platform::kPathSeparator);
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

using platform::KindOf;

std::optional<uint64_t> InodeOf(const std::string& path)
{
    const std::optional<platform::FileId> id = platform::IdOf(path);
    return id ? std::optional<uint64_t>(id->inode) : std::nullopt;
}

bool IsFileOrLink(platform::EntryKind kind)
{
    return kind == platform::EntryKind::File || kind == platform::EntryKind::Link;
}

class Undo {
public:
    Undo(const TJournalPlaces& places, const TUndoProgress& progress) : places_(places), progress_(progress) {}

    void Run(const std::vector<TJournalRecord>& records)
    {
        // What the run told after each change: the backups it made.
        for (const TJournalRecord& record : records) {
            if (record.Kind == TRecordKind::Placed || record.Kind == TRecordKind::Moved)
                backups_[record.Field(0)] = record.Field(1);
        }
        for (auto record = records.rbegin(); record != records.rend(); ++record)
            UndoRecord(*record);
    }

    // The folders made for the targets and the shell folders, which held a
    // mark or were passed over while not empty.
    void RemoveAnchorFolders(const std::vector<TJournalRecord>& records)
    {
        for (auto record = records.rbegin(); record != records.rend(); ++record) {
            if (record->Kind == TRecordKind::Folder && places_.HoldsAnchorFolder(record->Field(0)))
                RemoveFolder(record->Field(0));
        }
    }

    TUndoResult Result() const { return result_; }

private:
    void UndoRecord(const TJournalRecord& record)
    {
        switch (record.Kind) {
        case TRecordKind::Folder: RemoveFolder(record.Field(0)); break;
        case TRecordKind::Intent:
            RemoveTemporary(record.Field(0), record.Field(1));
            PutBack(record.Field(0), JournalNumber(record.Field(2)));
            break;
        case TRecordKind::Stale: PutBack(record.Field(0), JournalNumber(record.Field(1))); break;
        case TRecordKind::Saved: Restore(record.Field(0), record.Field(1)); break;
        case TRecordKind::Registry: RestoreRegistry(record.Field(0), record.Field(1)); break;
        case TRecordKind::Value: ResetValue(record); break;
        default: break;
        }
    }

    void Done(const std::string& what)
    {
        ++result_.Undone;
        if (progress_)
            progress_(what);
    }

    void Failed(const std::string& what) { result_.Failed.push_back(what); }

    void RemoveFolder(const std::string& folder)
    {
        const std::string path = StripBackslashes(folder);
        if (!places_.HoldsFolder(folder) || KindOf(path) != platform::EntryKind::Directory || !IsDirEmpty(path))
            return;
        if (platform::RemoveDirectory(path))
            Done(folder);
    }

    void RemoveFile(const std::string& path)
    {
        if (!IsFileOrLink(KindOf(path)))
            return;
        if (platform::RemoveFile(path))
            Done(path);
        else
            Failed(path);
    }

    // The temporary name lies beside its target; none recorded is the
    // target's own.
    void RemoveTemporary(const std::string& target, const std::string& recorded)
    {
        const std::string temporary = recorded.empty() ? pack::TemporaryNameOf(target) : recorded;
        if (Split(temporary).folder != Split(target).folder
            || !pack::SameText(Split(temporary).name, pack::TemporaryNameOf(Split(target).name))
            || !places_.HoldsFile(temporary))
            return;
        RemoveFile(temporary);
    }

    // The file the path held before the run: none, or the one with that
    // identity, which is the path itself or one of its backups.
    void PutBack(const std::string& target, std::optional<uint64_t> replaced)
    {
        if (!places_.HoldsFile(target))
            return;
        if (!replaced) {
            if (KindOf(target) == platform::EntryKind::File)
                RemoveFile(target);
            return;
        }
        if (InodeOf(target) == replaced)
            return;
        const std::optional<std::string> backup = BackupWith(target, *replaced);
        if (!backup)
            return;
        const platform::EntryKind kind = KindOf(target);
        if (kind == platform::EntryKind::Directory || (IsFileOrLink(kind) && !platform::RemoveFile(target))) {
            Failed(target);
            return;
        }
        if (platform::MovePath(*backup, target))
            Done(target);
        else
            Failed(target);
    }

    // The backup the run told, else the one that is the replaced file.
    std::optional<std::string> BackupWith(const std::string& target, uint64_t inode) const
    {
        const Parts parts = Split(target);
        if (const auto told = backups_.find(target); told != backups_.end() && !told->second.empty()
            && Split(told->second).folder == parts.folder && pack::IsBackupNameOf(Split(told->second).name, parts.name))
            return IsFileOrLink(KindOf(told->second)) ? std::optional<std::string>(told->second) : std::nullopt;
        const auto matches = [&](const std::string& name) {
            return pack::IsBackupNameOf(name, parts.name) && InodeOf(AddBackslash(parts.folder) + name) == inode;
        };
        const auto entries = platform::ListDirectory(parts.folder);
        if (!entries)
            return std::nullopt;
        for (const platform::DirectoryEntry& entry : *entries) {
            if (matches(entry.name))
                return AddBackslash(parts.folder) + entry.name;
        }
        return std::nullopt;
    }

    // What a writer of the path cut off left beside it.
    void RemoveLeftovers(const std::string& path)
    {
        for (const std::string& leftover : platform::LeftoverFreshFiles(path))
            RemoveFile(leftover);
    }

    // Puts the copy back (its bytes, mode and time), or removes a file that
    // was missing, and what a writer cut off left beside it; answers whether
    // the path now holds what it held before the run.
    bool Restore(const std::string& path, const std::string& copy)
    {
        if (!places_.HoldsFile(path))
            return false;
        RemoveLeftovers(path);
        if (copy.empty()) {
            RemoveFile(path);
            return true;
        }
        const std::optional<std::string> source = places_.CopyPath(copy);
        if (source && KindOf(*source) == platform::EntryKind::Link)
            return RestoreLink(path, *source);
        if (!source || KindOf(*source) != platform::EntryKind::File) {
            Failed(path);
            return false;
        }
        // A file that is as it was keeps its identity (a backup is found by
        // it); a rewrite with the same bytes still moved the file's time.
        const std::optional<platform::FileStamp> stamp = platform::StampOf(path);
        const bool sameBytes = stamp && pack::FileSum(path) == pack::FileSum(*source);
        if (sameBytes && stamp == platform::StampOf(*source))
            return true;
        if (!platform::ReplaceWithCopyOf(path, *source)) {
            Failed(path);
            return false;
        }
        if (!sameBytes)
            Done(path);
        return true;
    }

    // A link that was at the path comes back as the same link.
    bool RestoreLink(const std::string& path, const std::string& source)
    {
        std::error_code error;
        if (KindOf(path) == platform::EntryKind::Link
            && std::filesystem::read_symlink(path, error) == std::filesystem::read_symlink(source, error) && !error)
            return true;
        if (!platform::ReplaceWithLinkCopy(path, source)) {
            Failed(path);
            return false;
        }
        Done(path);
        return true;
    }

    // Programs attached to the registry keep its tree in shared memory: they
    // get the old tree there too. Without them the next one loads the file.
    void RestoreRegistry(const std::string& path, const std::string& copy)
    {
        if (!places_.HoldsFile(path))
            return;
        const bool existed = KindOf(path) == platform::EntryKind::File;
        std::string image = EmptyImage();
        if (!copy.empty()) {
            const std::optional<std::string> source = places_.CopyPath(copy);
            const std::optional<std::string> bytes = source ? platform::ReadPlainFile(*source) : std::nullopt;
            if (!bytes) {
                Failed(path);
                return;
            }
            if (!Restore(path, copy))
                return;
            image = *bytes;
        }
        // What was no registry file before had no tree anyone could use.
        if ((existed || !copy.empty()) && HasRegistryHeader(image)) {
            try {
                TShareRegistry registry(path);
                if (registry.UserCount() > 1)
                    registry.RestoreImage(image);
            } catch (const std::exception&) {
                Failed(path);
            }
        }
        // A missing file is made like any other: through a fresh file.
        if (copy.empty()) {
            RemoveLeftovers(path);
            RemoveFile(path);
        }
    }

    void ResetValue(const TJournalRecord& record)
    {
        const std::string& key = record.Field(0);
        const std::string& name = record.Field(1);
        if (!places_.HoldsKey(key))
            return;
        const bool present = record.Field(2) == "1";
        const std::string& old = record.Field(3);
        const bool exists = platform::MachineValueExists(key, name);
        const bool changed = present != exists || (present && platform::ReadMachineValue(key, name) != old);
        // Written even when it holds the old value: the store then takes
        // away what a write cut off left beside the key.
        const bool reset = present ? platform::WriteMachineValue(key, name, old) : platform::DeleteMachineValue(key, name);
        if (!reset)
            Failed(key + "\\" + name);
        else if (changed)
            Done(key + "\\" + name);
    }

    const TJournalPlaces& places_;
    const TUndoProgress& progress_;
    std::map<std::string, std::string> backups_;
    TUndoResult result_;
};

} // namespace

TUndoResult UndoJournal(const std::string& journalFolder, const std::vector<TJournalRecord>& records,
                        const TUndoProgress& progress)
{
    std::optional<TJournalHeader> header;
    if (!records.empty())
        header = TJournalHeader::From(records.front());
    if (!header)
        return {};
    const TJournalPlaces places(*header, journalFolder);
    Undo undo(places, progress);
    undo.Run(records);
    for (const std::string& target : places.MarkedTargets())
        RemoveTargetMark(target, journalFolder);
    // A mark cut off while it was written is no mark, and no place.
    for (const std::string& target : header->Targets()) {
        for (const std::string& leftover : platform::LeftoverFreshFiles(AddBackslash(target) + kMarkFileName))
            platform::RemoveFile(leftover);
    }
    undo.RemoveAnchorFolders(records);
    return undo.Result();
}

} // namespace norva
