/*
 * Installs the two sections of a pack below directories of the caller's choice and can undo it.
 * ExtractSections walks the file map in order and skips, refuses or installs each entry: a file is
 * decoded under a temporary name, the old file moves to a backup name, and the new one then takes
 * the real name. What was made goes into Extracted in that order, and RestoreBackups reads it
 * backwards. Its Entry pointers lead into the file map, so the records are of use only while the
 * archive lives.
 */
#include "pack/SetupDat.h"

#include "config/PathUtils.h"
#include "config/SetupPackage.h"
#include "pack/ArchiveMessages.h"
#include "pack/BackupNames.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace norva {

namespace {

bool HasPrefix(const std::string& name, std::string_view prefix)
{
    return name.size() >= prefix.size() && pack::SameText(std::string_view(name).substr(0, prefix.size()), prefix);
}

std::string FileNamePart(const std::string& path)
{
    // Without a separator find_last_of answers npos, and npos + 1 wraps to 0, so the whole path
    // comes back.
    return path.substr(path.find_last_of(platform::kPathSeparator) + 1);
}

// A file is decoded under its name with the extension ".~~~" and then
// renamed to its name, which cannot be done when the two are one or the
// temporary name is too long to be made.
bool HasTemporaryName(const std::string& name)
{
    const std::string temporary = pack::ChangeFileExt(name, ".~~~");
    return temporary != name && platform::NameFits(temporary);
}

// The run's extraction of the sections, besides the whole pack's.
class SectionsPlan : public pack::ExtractionPlan {
public:
    explicit SectionsPlan(std::unique_ptr<pack::ExtractionPlan> wholePack) : wholePack_(std::move(wholePack)) {}

    bool Admit(const TLZMAFileInfo& entry) override
    {
        // The whole pack's plan sees every entry first, those outside both sections included; the
        // tests below only add to it.
        if (!wholePack_->Admit(entry))
            return false;
        std::string relative;
        const TSetupDat::TSection section = TSetupDat::SectionOf(entry, relative);
        if (section == TSetupDat::TSection::None)
            return true;
        const auto path = pack::PlacedPath(entry.Name, relative, entry.IsDirectory());
        // The two sections go to directories of the user's choice: each is a tree of its own.
        pack::PlannedTree& tree = section == TSetupDat::TSection::Common ? common_ : user_;
        // path must be known to hold a value before back() is called on it. A directory is made
        // without a temporary name and skips that test, and the tree is not asked about an entry
        // refused before.
        return path && (entry.IsDirectory() || HasTemporaryName(path->back()))
               && tree.Place(*path, entry.IsDirectory());
    }

private:
    std::unique_ptr<pack::ExtractionPlan> wholePack_;
    pack::PlannedTree common_;
    pack::PlannedTree user_;
};

// Every way out of an extraction ends the read.
class ExtractionGuard {
public:
    // If BeginRead throws, the guard was never made and EndRead is not called.
    explicit ExtractionGuard(TLZMAArchive& archive) : archive_(archive) { archive_.BeginRead(); }
    ExtractionGuard(const ExtractionGuard&) = delete;
    ExtractionGuard& operator=(const ExtractionGuard&) = delete;
    ~ExtractionGuard() { archive_.EndRead(); }

private:
    TLZMAArchive& archive_;
};

// Answers a reference to the pointer itself, so that GetSetupDat can fill it and ReleaseSetupDat
// empty it.
std::unique_ptr<TSetupDat>& SetupDat()
{
    static std::unique_ptr<TSetupDat> instance;
    return instance;
}

} // namespace

// The base is constructed first, so its file map can be summed here. An entry in neither section
// counts in neither sum.
TSetupDat::TSetupDat(const std::string& fileName) : TLZMAArchive(fileName)
{
    for (size_t i = 0; i < FileMap().Count(); ++i) {
        const TLZMAFileInfo& entry = *FileMap().Items(i);
        if (entry.IsDirectory())
            continue;
        if (IsCommon(entry))
            CommonSize += static_cast<double>(entry.Size);
        else if (IsUser(entry))
            UserSize += static_cast<double>(entry.Size);
    }
}

bool TSetupDat::IsCommon(const TLZMAFileInfo& entry)
{
    return HasPrefix(entry.Name, "common");
}

bool TSetupDat::IsUser(const TLZMAFileInfo& entry)
{
    return HasPrefix(entry.Name, "user");
}

bool TSetupDat::CanReplace(const std::string&, const std::string&)
{
    return true;
}

TSetupDat::TSection TSetupDat::SectionOf(const TLZMAFileInfo& entry, std::string& relative)
{
    // With the separator added, the folder "common" becomes "common\", all 7 characters are cut
    // and the empty rest stands for the section's own directory. The file "common\bin\a.txt"
    // leaves "bin\a.txt".
    const std::string name = entry.IsDirectory() ? entry.Name + "\\" : entry.Name;
    // The section's own name and the separator after it give way to the
    // section's directory.
    const auto below = [&](TSection section, size_t prefix) {
        // A file named just "common" has 6 characters, and substr(7) would throw; the limit leaves
        // an empty path instead.
        relative = name.substr(std::min(prefix, name.size()));
        return section;
    };
    if (IsCommon(entry))
        return below(TSection::Common, 7);
    if (IsUser(entry))
        return below(TSection::User, 5);
    // relative keeps what the caller had in it.
    return TSection::None;
}

std::string TSetupDat::SectionOf(const TLZMAFileInfo& entry, const std::string& commonPath,
                                 const std::string& userPath, std::string& relative)
{
    switch (SectionOf(entry, relative)) {
    case TSection::Common: return commonPath;
    case TSection::User: return userPath;
    case TSection::None: break;
    }
    // Empty for an entry without a section, and just as empty for a section whose directory is
    // empty: ExtractSections skips both alike.
    return {};
}

std::unique_ptr<pack::ExtractionPlan> TSetupDat::PlanExtraction() const
{
    return std::make_unique<SectionsPlan>(TLZMAArchive::PlanExtraction());
}

void TSetupDat::ExtractSections(const std::string& commonPath, const std::string& userPath)
{
    ExtractionGuard guard(*this);
    const std::string common = AddBackslash(commonPath);
    const std::string user = AddBackslash(userPath);
    // The record of an earlier run is dropped here, and its backups can no longer be undone
    // through RestoreBackups.
    Extracted.clear();
    size_t planned = 0;
    for (size_t i = 0; i < FileMap().Count(); ++i) {
        // planned is the entry that begins the next batch. If entry 6 of 10 goes to the same name
        // as entry 2, the call at 0 answers 6 and the call at 6 answers 10. A batch takes at least
        // its first entry, as no target is known yet, so planned always moves past i.
        if (Journal != nullptr && i == planned)
            planned = PlanFrom(i, common, user);
        const TLZMAFileInfo& entry = *FileMap().Items(i);
        std::string relative;
        const std::string root = SectionOf(entry, common, user, relative);
        if (root.empty())
            SkipFile(&entry); // keeps a solid stream in step; nothing to do otherwise
        // The path actually used is the one after the cut.
        else if (auto path = pack::PlacedPath(entry.Name, relative, entry.IsDirectory()); !path)
            RefuseName(&entry);
        else if (entry.IsDirectory())
            InstallFolder(entry, TreeFor(root), relative, std::move(*path));
        else
            InstallFile(entry, TreeFor(root), relative, std::move(*path));
        // What was installed before the cancel stays in place and in Extracted, for the caller to
        // undo.
        if (Cancelled())
            break;
    }
}

void TSetupDat::RefuseTarget(const TLZMAFileInfo& entry, const std::string& message, const std::string& shownTarget)
{
    RefuseEntry(&entry, message, 0);
    DoError(loExtract, &entry, Format(kExtractError, shownTarget.c_str()));
}

void TSetupDat::RefusePath(const TLZMAFileInfo& entry, const pack::TargetTree::Result& found,
                           const std::string& shownTarget)
{
    // A link on the way is a refused name, not a failed extraction.
    if (found.problem == pack::TargetTree::Problem::Link)
        RefuseFolder(&entry, found);
    else
        RefuseTarget(entry, Format(kCannotCreateDirectory, found.failedPath.c_str()), shownTarget);
}

void TSetupDat::InstallFile(const TLZMAFileInfo& entry, pack::TargetTree& tree, const std::string& relative,
                            std::vector<std::string> path)
{
    // path must hold at least the file's own name: back() of an empty vector is undefined.
    const std::string wanted = path.back();
    path.pop_back();
    const pack::TargetTree::Result found = tree.Resolve(path, true);
    if (found.folder == nullptr) {
        RefusePath(entry, found, pack::TemporaryNameOf(AddBackslash(tree.Root()) + platform::ToNativePath(relative)));
        return;
    }
    pack::TargetFolder& folder = *found.folder;
    const auto existing = folder.Find(wanted);
    // A file already there keeps its spelling: if the folder holds "Readme.TXT" and the entry says
    // "readme.txt", the new file becomes "Readme.TXT".
    const std::string name = existing ? existing->name : wanted;
    const std::string target = folder.PathOf(name);
    const std::string temp = folder.Spelling(pack::TemporaryNameOf(name));
    const std::string tempPath = folder.PathOf(temp);
    const bool staleTemp = folder.Find(temp).has_value();
    // Neither the old file nor a stale temporary file may be the pack itself.
    if (existing && IsThePack(folder, name)) {
        RefuseEntry(&entry, Format(kOverwritesPack, target.c_str()), 0);
        return;
    }
    if (staleTemp && IsThePack(folder, temp)) {
        RefuseEntry(&entry, Format(kOverwritesPack, tempPath.c_str()), 0);
        return;
    }
    // Only after both tests, so that a refused entry removes nothing.
    if (staleTemp)
        folder.Remove(temp);
    if (!DecodeToNewFile(&entry, folder, temp, tempPath)) {
        // A quiet cancel is no error.
        if (!Cancelled())
            DoError(loExtract, &entry, Format(kExtractError, tempPath.c_str()));
        return;
    }
    pack::PendingFile pending(folder, temp);
    std::string backupName;
    // A directory of this name is not moved to a backup; it stays, and the rename below has to
    // deal with it.
    if (existing && existing->kind != platform::EntryKind::Directory) {
        // Asked once the new file is complete. A refusal ends the entry without an error and
        // without a record.
        if (!CanReplace(target, tempPath))
            return;
        if (!BackupIn(folder, name, backupName)) {
            // Removed before the report, so that the temporary file is gone by the time DoError
            // runs.
            pending.Remove();
            DoError(loExtract, &entry, Format(kBackupError, target.c_str()));
            return;
        }
    }
    if (!folder.Rename(temp, name, false)) {
        pending.Remove();
        // The replaced file must not stay hidden under its backup name: this
        // item is not recorded, so an undo would never bring it back.
        if (!backupName.empty())
            folder.Rename(FileNamePart(backupName), name, false);
        DoError(loExtract, &entry, Format(kRenameError, tempPath.c_str(), name.c_str()));
        return;
    }
    pending.Keep();
    // Recorded before the journal and the log are told, so that if one of them throws,
    // RestoreBackups still knows the file and its backup.
    Extracted.push_back({target, backupName, &entry});
    if (Journal != nullptr)
        Journal->Extracted(target, backupName, entry);
    if (Log != nullptr)
        Log->LogFileExtracted(target);
}

void TSetupDat::InstallFolder(const TLZMAFileInfo& entry, pack::TargetTree& tree, const std::string& relative,
                              std::vector<std::string> path)
{
    std::string made;  // below the root
    std::string target;
    if (path.empty()) {
        // The section's own directory, the tree's root.
        target = AddBackslash(tree.Root());
        const auto madeBeforehand = std::find(MadeBeforehand.begin(), MadeBeforehand.end(), tree.Root());
        // A root that was there before is not the extraction's own: it is not recorded, so an undo
        // leaves it alone, and its date and attributes stay.
        if (DirExists(tree.Root()) && madeBeforehand == MadeBeforehand.end())
            return;
        // Taken off the list, so that a second entry for the same root finds it existing and
        // returns above instead of recording it twice.
        if (madeBeforehand != MadeBeforehand.end())
            MadeBeforehand.erase(madeBeforehand);
        const pack::TargetTree::Result found = tree.Resolve({}, true);
        if (found.folder == nullptr) {
            RefusePath(entry, found, target);
            return;
        }
    } else {
        const std::string wanted = path.back();
        path.pop_back();
        const pack::TargetTree::Result found = tree.Resolve(path, true);
        if (found.folder == nullptr) {
            RefusePath(entry, found, AddBackslash(tree.Root()) + platform::ToNativePath(relative));
            return;
        }
        pack::TargetFolder& folder = *found.folder;
        const auto existing = folder.Find(wanted);
        const std::string name = existing ? existing->name : wanted;
        target = AddBackslash(folder.PathOf(name));
        // An existing folder keeps its date and attributes and is not recorded.
        if (existing && existing->kind == platform::EntryKind::Directory)
            return;
        if (existing && existing->kind == platform::EntryKind::Link) {
            RefuseName(&entry);
            return;
        }
        // Whatever still holds the name here is neither folder nor link, such as a file, and is
        // not replaced. CreateChild is reached only for a free name.
        if (existing || !folder.CreateChild(name)) {
            RefuseTarget(entry, Format(kCannotCreateDirectory, target.c_str()), target);
            return;
        }
        made = folder.RelativeOf(name);
    }
    // Later entries may still create files in this folder, which would change its time, so the
    // date and attributes are left with the tree. An empty made stands for the root.
    tree.AddFixup(made, entry.DateTime, entry.Attributes);
    Extracted.push_back({target, {}, &entry});
    if (Log != nullptr)
        Log->LogFolderCreated(target);
}

bool TSetupDat::BackupIn(pack::TargetFolder& folder, const std::string& name, std::string& backupName)
{
    // A name taken by anything, a folder included, cannot receive the backup.
    unsigned index = 0;
    std::string candidate = pack::BackupCandidate(name, index);
    // With .bkp and .bk0 both taken, index goes from 0 to 2 and .bk1 is used.
    while (folder.Find(candidate))
        candidate = pack::BackupCandidate(name, ++index);
    // Set before the move is tried, so after a failure it names a file that was not made; the
    // result must be tested first.
    backupName = folder.PathOf(candidate);
    return folder.Rename(name, candidate, false);
}

bool TSetupDat::BackupFile(const std::string& fileName, const TLZMAFileInfo& entry, std::string& backupName)
{
    backupName.clear();
    if (entry.IsDirectory() || !platform::FileExists(fileName))
        return true;
    const size_t slash = fileName.find_last_of(platform::kPathSeparator);
    // A bare name gives ".", and "/a.txt", with its separator at 0, gives "/" instead of an empty
    // path. For the bare name slash + 1 below wraps to 0 and keeps it whole.
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, std::max<size_t>(slash, 1));
    pack::TargetTree tree(folder);
    // false, since the folder of an existing file has no levels to be made.
    const pack::TargetTree::Result found = tree.Resolve({}, false);
    return found.folder != nullptr && BackupIn(*found.folder, fileName.substr(slash + 1), backupName);
}

void TSetupDat::RestoreBackups()
{
    const size_t count = Extracted.size();
    // Backwards, since a folder is recorded before what was installed in it and must be emptied
    // first. It also unwinds two files of one name: if the first moved the old file to .bkp and
    // the second moved the first to .bk0, then .bk0 comes back, is removed in its turn, and .bkp
    // takes the name.
    for (size_t i = count; i-- > 0;) {
        const TBackupInfo& info = Extracted[i];
        if (info.Entry == nullptr)
            continue;
        // A folder that has gained other content since is not empty and stays.
        if (info.Entry->IsDirectory() && platform::DirectoryExists(info.FileName) && IsDirEmpty(info.FileName))
            platform::RemoveDirectory(StripBackslashes(info.FileName));
        // The backup moves only once the new file is gone; if that cannot be removed, both stay as
        // they are.
        if (platform::FileExists(info.FileName) && platform::RemoveFile(info.FileName) && !info.BackupName.empty()
            && platform::FileExists(info.BackupName))
            platform::MovePath(info.BackupName, info.FileName);
        // The percentage falls as the undo goes on: four items report 75, 50, 25 and 0.
        DoProgress(loMove, info.Entry, std::llround(100.0 * static_cast<double>(i) / static_cast<double>(count)));
    }
}

TSetupDat& GetSetupDat()
{
    std::unique_ptr<TSetupDat>& instance = SetupDat();
    if (!instance) {
        try {
            // The pointer is set only when the constructor has succeeded. A held file is reported
            // as EPackageInUse; other exceptions pass through unchanged.
            instance = std::make_unique<TSetupDat>(RequiredPackageFile(kSetupDatName));
        } catch (const EFileHeldError&) {
            throw EPackageInUse(kPackageInUse);
        }
    }
    return *instance;
}

void ReleaseSetupDat()
{
    // References from GetSetupDat and the Entry pointers in Extracted dangle after this. A later
    // GetSetupDat opens the archive anew.
    SetupDat().reset();
}

} // namespace norva
