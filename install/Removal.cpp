#include "install/Removal.h"

#include "choices/SetupType.h"
#include "config/DefaultPaths.h"
#include "config/IniFile.h"
#include "config/PathUtils.h"
#include "config/UniqueId.h"
#include "install/InstallRecords.h"
#include "install/JournalPlaces.h"
#include "install/Recovery.h"
#include "install/RunTexts.h"
#include "install/TargetMark.h"
#include "install/steps/UninstallEntry.h"
#include "pack/Crc32.h"
#include "pack/TargetTree.h"
#include "pack/TextCase.h"
#include "platform/DirectoryClaim.h"
#include "platform/AtomicFile.h"
#include "platform/FileRemoval.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/MachineStore.h"
#include "platform/ShellFolders.h"
#include "platform/Shortcuts.h"
#include "registry/RegistryFileWriter.h"
#include "registry/RegistryImage.h"

#include <algorithm>
#include <map>
#include <set>

namespace norva {

namespace {

constexpr const char* kUninstallRoot = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// A remover lies a few folders below its user section at most.
constexpr int kMaxLookUp = 8;

std::string LogFileOf(const std::string& userPath)
{
    return pack::ExistingSpelling(userPath, userPath + "Bin/_setup.log");
}

std::vector<std::pair<std::string, std::string>> ReadLog(const std::string& userPath)
{
    std::vector<std::pair<std::string, std::string>> events;
    const std::string file = LogFileOf(userPath);
    if (!platform::FileExists(file))
        return events;
    const TIniFile log(file);
    for (const std::string& key : log.ReadSection("Events")) {
        const size_t cut = key.find('_');
        if (cut != std::string::npos)
            events.emplace_back(key.substr(cut + 1), log.ReadString("Events", key, ""));
    }
    return events;
}

bool HoldsRegistryImage(const std::string& path)
{
    const std::optional<std::string> bytes = platform::ReadPlainFile(path);
    return bytes && HasRegistryHeader(*bytes);
}

bool InstallsCommon(const TJournalHeader& header)
{
    return header.SetupType >= stFull && header.SetupType <= stUpdateUser
           && Traits(static_cast<TSetupType>(header.SetupType)).ExtractsCommon;
}

// What the records say of one file.
struct FileRecord {
    // What it held when the installation last wrote it; none when only a
    // setup log names it.
    std::optional<pack::TFileSum> expected;
    // It was there before the first installation: it never goes.
    bool existedBefore = false;
    // The backup that kept what was there before the first installation.
    std::string original;
    bool registry = false;
    bool common = false;
};

// The installation's files, backups and folders, from the journals and the
// log, each assigned to the user or the common section.
class Records {
public:
    explicit Records(const TInstallation& installation) : installation_(installation)
    {
        for (const TStoredJournal& journal : installation.Journals)
            AddJournal(journal);
        AddLog();
    }

    std::vector<std::string> order;
    std::map<std::string, FileRecord> files;
    std::vector<std::pair<std::string, bool>> backups;  // path, common
    std::vector<std::pair<std::string, bool>> folders;

private:
    // Whose the path is in the journal's run: the user section's only when
    // it is this workplace's, the common section's only when it is this
    // workplace's common section; nothing otherwise.
    std::optional<bool> SectionOf(const std::string& path, const TJournalHeader& header) const
    {
        if (!header.UserPath.empty() && path.starts_with(header.UserPath))
            return SameDirectory(header.UserPath, installation_.UserPath) ? std::optional<bool>(false) : std::nullopt;
        if (!header.CommonPath.empty() && path.starts_with(header.CommonPath))
            return SameDirectory(header.CommonPath, installation_.CommonPath) ? std::optional<bool>(true) : std::nullopt;
        // The shortcuts and menu files of this workplace's runs.
        return SameDirectory(header.UserPath, installation_.UserPath) ? std::optional<bool>(false) : std::nullopt;
    }

    FileRecord* Touch(const std::string& path, bool common, bool& first)
    {
        first = !files.contains(path);
        if (first)
            order.push_back(path);
        FileRecord& record = files[path];
        record.common = common;
        return &record;
    }

    void AddJournal(const TStoredJournal& journal)
    {
        std::map<std::string, pack::TFileSum> intended;
        for (const TJournalRecord& record : journal.Records) {
            if (const std::optional<pack::TFileSum> sum = IntentSum(record))
                intended[record.Field(0)] = *sum;
            const std::string& path = record.Field(0);
            const std::optional<bool> common = SectionOf(path, journal.Header);
            if (!common)
                continue;
            bool first = false;
            switch (record.Kind) {
            case TRecordKind::Placed: {
                FileRecord* file = Touch(path, *common, first);
                if (first)
                    file->original = record.Field(1);
                else if (!record.Field(1).empty())
                    backups.emplace_back(record.Field(1), *common);
                if (const auto sum = intended.find(path); sum != intended.end())
                    file->expected = sum->second;
                break;
            }
            case TRecordKind::Moved: backups.emplace_back(record.Field(1), *common); break;
            case TRecordKind::Saved:
            case TRecordKind::Registry: {
                FileRecord* file = Touch(path, *common, first);
                if (first)
                    file->existedBefore = !record.Field(1).empty();
                file->registry = file->registry || record.Kind == TRecordKind::Registry;
                break;
            }
            case TRecordKind::Final:
                if (files.contains(path))
                    files[path].expected = Sum(record.Field(1), record.Field(2));
                break;
            case TRecordKind::Folder: folders.emplace_back(path, *common); break;
            default: break;
            }
        }
    }

    // An installation made before journals were kept: what its log lists.
    void AddLog()
    {
        const std::string& user = installation_.UserPath;
        const std::string& common = installation_.CommonPath;
        for (const auto& [kind, path] : installation_.LogEvents) {
            const bool isCommon = !common.empty() && path.starts_with(common) && !path.starts_with(user);
            bool first = false;
            if (kind == "FolderCreated") {
                folders.emplace_back(path, isCommon);
            } else if (kind == "IconCreated" && platform::DirectoryExists(path)) {
                folders.emplace_back(path, false);
                AddMenuFilesOf(path);
            } else if (!files.contains(path)) {
                // A registry file's flush made a backup beside it, which no
                // log lists.
                FileRecord* file = Touch(path, isCommon, first);
                file->registry = kind == "FileCreated" && HoldsRegistryImage(path);
                if (file->registry && !files.contains(BackupName(path)))
                    Touch(BackupName(path), isCommon, first);
            }
        }
    }

    // The log does not list the menu files that show a Programs-menu folder
    // as a folder; they are named after it.
    void AddMenuFilesOf(const std::string& folder)
    {
        const std::string programs = platform::ProgramsFolder();
        if (programs.empty() || !folder.starts_with(AddBackslash(programs)))
            return;
        const std::string name = folder.substr(AddBackslash(programs).size());
        if (name.empty() || name.find(platform::kPathSeparator) != std::string::npos)
            return;
        bool first = false;
        for (const std::string& file : platform::MenuFolderFiles(name)) {
            if (!files.contains(file))
                Touch(file, false, first);
        }
    }

    static std::optional<pack::TFileSum> Sum(const std::string& size, const std::string& crc)
    {
        const std::optional<uint64_t> bytes = JournalNumber(size);
        const std::optional<uint64_t> value = JournalNumber(crc);
        if (!bytes || !value || *value > UINT32_MAX)
            return std::nullopt;
        return pack::TFileSum{*bytes, static_cast<uint32_t>(*value)};
    }

    const TInstallation& installation_;
};

std::string ProfilesFileOf(const TInstallation& installation)
{
    const std::string& common = installation.CommonPath;
    return common.empty() ? std::string() : pack::ExistingSpelling(common, common + "Profiles/Profiles.ini");
}

class Remover {
public:
    Remover(const TInstallation& installation, bool commonGoes)
        : installation_(installation), commonGoes_(commonGoes), shellFolders_(ShortcutFolders())
    {
    }

    // Whether the removal may touch the file: in this workplace's user
    // section, in the common section when that goes, or one of the kinds
    // that shortcuts leave in the shell folders.
    bool Holds(const std::string& path, bool common) const
    {
        if (common)
            return commonGoes_ && LiesWithin(path, installation_.CommonPath)
                   && !LiesWithin(path, installation_.UserPath);
        if (LiesWithin(path, installation_.UserPath))
            return true;
        return platform::IsShortcutFile(path) && std::any_of(shellFolders_.begin(), shellFolders_.end(), [&](const std::string& root) {
                   return LiesWithin(path, root);
               });
    }

    // A folder of the sections or the shell folders, or one made to hold them.
    bool HoldsFolder(const std::string& folder, bool common) const
    {
        if (common && !commonGoes_)
            return false;
        const std::string path = StripBackslashes(folder);
        std::vector<std::string> anchors = shellFolders_;
        anchors.push_back(StripBackslashes(installation_.UserPath));
        if (common)
            anchors.push_back(StripBackslashes(installation_.CommonPath));
        return !path.empty() && std::any_of(anchors.begin(), anchors.end(), [&](const std::string& anchor) {
            return path == anchor || LiesWithin(path, anchor) || anchor.starts_with(AddBackslash(path));
        });
    }

    void Remove(const std::string& path)
    {
        const platform::EntryKind kind = platform::KindOf(path);
        if (kind == platform::EntryKind::Missing)
            return;
        if (kind != platform::EntryKind::Directory && platform::RemoveFile(path))
            return;
        if (platform::RemoveAtNextStart(path))
            report.Scheduled.push_back(path);
        else
            report.Remaining.push_back(path);
    }

    void RemoveFiles(const Records& records)
    {
        const std::string log = LogFileOf(installation_.UserPath);
        std::set<std::string> registryBackups;
        for (const auto& [path, file] : records.files) {
            if (file.registry)
                registryBackups.insert(BackupName(path));
        }
        for (const std::string& path : records.order) {
            const FileRecord& file = records.files.at(path);
            if (path == log || registryBackups.contains(path) || !Holds(path, file.common)
                || (file.existedBefore && !WroteOverShellFile(path, file)))
                continue;
            RemoveFile(path, file);
        }
        // A registry file's backup goes with it.
        for (const std::string& path : records.order) {
            const FileRecord& file = records.files.at(path);
            if (file.registry && !file.existedBefore && Holds(path, file.common) && !platform::PathExists(path)
                && records.files.contains(BackupName(path)) && !records.files.at(BackupName(path)).existedBefore)
                Remove(BackupName(path));
        }
        for (const auto& [backup, common] : records.backups) {
            if (Holds(backup, common) && !originals_.contains(backup))
                Remove(backup);
        }
    }

    // A shortcut or menu file that the runs wrote over one that was there (a
    // second workplace in the same Programs-menu folder) keeps nothing of
    // that one: while it holds what the runs wrote, it points here and goes
    // with the workplace.
    static bool WroteOverShellFile(const std::string& path, const FileRecord& file)
    {
        return platform::IsShortcutFile(path) && file.expected && pack::FileSum(path) == file.expected;
    }

    void RemoveFile(const std::string& path, const FileRecord& file)
    {
        // What a writer cut off left beside it, this removal's own included.
        for (const std::string& leftover : platform::LeftoverFreshFiles(path))
            Remove(leftover);
        if (!platform::PathExists(path) && platform::LinkTarget(path) == path) {
            PutBackOriginal(path, file);
            return;
        }
        // The profiles file is every workplace's; it goes with the section.
        const bool shared = path == ProfilesFileOf(installation_);
        if (!shared && file.expected && pack::FileSum(path) != file.expected) {
            report.KeptChanged.push_back(path);
            if (!file.original.empty())
                originals_.insert(file.original);
            return;
        }
        Remove(path);
        PutBackOriginal(path, file);
        if (platform::IsShortcutFile(path))
            NoteShellFolders(path);
    }

    // The folders between a removed shortcut and its shell folder, which go
    // when the removal left them empty, whoever made them.
    void NoteShellFolders(const std::string& path)
    {
        for (const std::string& root : shellFolders_) {
            if (!LiesWithin(path, root))
                continue;
            for (std::string folder = path.substr(0, path.find_last_of(platform::kPathSeparator));
                 folder.size() > root.size() && LiesWithin(folder, root);
                 folder = folder.substr(0, folder.find_last_of(platform::kPathSeparator)))
                emptiedShellFolders_.push_back(AddBackslash(folder));
        }
    }

    // What was there before the first installation takes its name again.
    void PutBackOriginal(const std::string& path, const FileRecord& file)
    {
        if (file.original.empty() || !Holds(file.original, file.common))
            return;
        originals_.insert(file.original);
        if (platform::KindOf(file.original) != platform::EntryKind::Missing && !platform::PathExists(path)
            && !platform::MovePath(file.original, path))
            report.Remaining.push_back(file.original);
    }

    void RemoveFolders(const Records& records)
    {
        std::vector<std::pair<std::string, bool>> folders = records.folders;
        for (const std::string& folder : emptiedShellFolders_)
            folders.emplace_back(folder, false);
        // The sections themselves, which the path checks may have made
        // before the run began.
        folders.emplace_back(installation_.UserPath, false);
        if (!installation_.CommonPath.empty())
            folders.emplace_back(installation_.CommonPath, true);
        // Deepest first, so that a folder is empty once its folders went.
        std::stable_sort(folders.begin(), folders.end(),
                         [](const auto& a, const auto& b) { return StripBackslashes(a.first).size() > StripBackslashes(b.first).size(); });
        for (const auto& [folder, common] : folders) {
            const std::string path = StripBackslashes(folder);
            if (!HoldsFolder(folder, common) || platform::KindOf(path) != platform::EntryKind::Directory)
                continue;
            if (IsDirEmpty(path))
                platform::RemoveDirectory(path);
            else if (!IsScheduled(path) && HoldsOnlyScheduled(path) && platform::RemoveAtNextStart(path))
                report.Scheduled.push_back(path);
        }
    }

    bool IsScheduled(const std::string& path) const
    {
        return std::find(report.Scheduled.begin(), report.Scheduled.end(), path) != report.Scheduled.end();
    }

    // A folder that stays only for what goes at the next start goes then
    // too, after it: the system removes in the order it was told.
    bool HoldsOnlyScheduled(const std::string& folder) const
    {
        const auto entries = platform::ListDirectory(folder);
        return entries && !entries->empty() && std::all_of(entries->begin(), entries->end(), [&](const auto& entry) {
                   return IsScheduled(AddBackslash(folder) + entry.name);
               });
    }

    TRemovalReport report;

private:
    const TInstallation& installation_;
    const bool commonGoes_;
    std::vector<std::string> shellFolders_;
    std::vector<std::string> emptiedShellFolders_;
    std::set<std::string> originals_;
};

// This workplace's section of the profiles file: the one its link file
// names when that lies at this path, else the enabled one of this computer
// (or of none) at this path.
std::optional<std::string> WorkplaceSection(const TIniFile& profiles, const TInstallation& installation)
{
    const auto atPath = [&](const std::string& section) {
        return SameDirectory(profiles.ReadString(section, "Path", ""), installation.UserPath);
    };
    const std::string computer = ComputerName();
    for (const bool anyComputer : {false, true}) {
        for (const std::string& section : profiles.ReadSections()) {
            const std::string owner = profiles.ReadString(section, "Computer", "");
            if (atPath(section) && (pack::SameText(owner, computer) || (anyComputer && owner.empty())))
                return section;
        }
    }
    return std::nullopt;
}

// The enabled workplaces that the profiles file still lists.
bool OtherWorkplaces(const TIniFile& profiles)
{
    for (const std::string& section : profiles.ReadSections()) {
        if (profiles.ValueExists(section, "Path") && profiles.ReadString(section, "Enabled", "1") == "1")
            return true;
    }
    return false;
}

// The uninstall entries that name this workplace: the product's, or for an
// installation that only its log knows, any.
std::vector<std::string> UninstallEntriesOf(const TInstallation& installation)
{
    std::vector<std::string> keys;
    std::vector<std::string> candidates;
    if (!installation.ProgramKey.empty())
        candidates.push_back(UninstallKey(installation.ProgramKey));
    else
        for (const std::string& name : platform::MachineSubkeys(kUninstallRoot))
            candidates.push_back(std::string(kUninstallRoot) + "\\" + name);
    for (const std::string& key : candidates) {
        const std::string command = platform::ReadMachineValue(key, "UninstallString").value_or("");
        if (command.find(installation.UserPath) != std::string::npos)
            keys.push_back(key);
    }
    return keys;
}

void RemoveStoreEntries(const TInstallation& installation, bool commonGoes)
{
    for (const std::string& key : UninstallEntriesOf(installation)) {
        for (const char* name : {"DisplayIcon", "DisplayName", "UninstallString"})
            platform::DeleteMachineValue(key, name);
    }
    const std::string remembered = RememberedPathsKey(installation.RegistryFolder);
    if (remembered.empty())
        return;
    for (const bool user : {true, false}) {
        const std::string value = platform::ReadMachineValue(remembered, SectionValueName(user)).value_or("");
        const std::string& here = user ? installation.UserPath : installation.CommonPath;
        if ((user || commonGoes) && SameDirectory(value, here))
            platform::DeleteMachineValue(remembered, SectionValueName(user));
    }
}

// A refusal, or nothing when the removal may go on.
std::optional<std::string> Refusal(const TInstallation& installation)
{
    std::vector<std::string> directories{installation.UserPath};
    if (!installation.CommonPath.empty())
        directories.push_back(installation.CommonPath);
    for (const std::string& directory : directories) {
        if (!platform::ClaimDirectory(directory))
            return Format(kTargetBusy, directory.c_str());
        if (const std::optional<TTargetMark> mark = ReadTargetMark(directory)) {
            if (!IsOwnMark(*mark))
                return Format(kForeignMark, directory.c_str(), mark->Computer.c_str(), mark->User.c_str(),
                              mark->Journal.c_str());
            // Ours: a run cut off is undone first; a run that ended left it.
            if (std::optional<TInterruptedRun> cut = InterruptedRunIn(mark->Journal))
                cut->RollBack({});
            RemoveTargetMark(directory, mark->Journal);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<TInstallation> FindInstallation(const std::string& userPath)
{
    TInstallation installation;
    installation.UserPath = AddBackslash(platform::FullPath(userPath));
    // A removal cut off after the section's folder went still has its
    // journals, which find the rest.
    installation.LogEvents = ReadLog(installation.UserPath);
    std::vector<TStoredJournal> journals = StoredJournals();
    for (const TStoredJournal& journal : journals) {
        if (journal.Outcome().empty() || !SameDirectory(journal.Header.UserPath, installation.UserPath))
            continue;
        installation.ProgramKey = journal.Header.ProgramKey;
        installation.ProgramName = journal.Header.ProgramName;
        installation.RegistryFolder = journal.Header.RegistryFolder;
        if (!journal.Header.CommonPath.empty())
            installation.CommonPath = journal.Header.CommonPath;
        installation.Journals.push_back(journal);
    }
    if (installation.Journals.empty() && installation.LogEvents.empty())
        return std::nullopt;
    // An installation that only its log knows is named by its uninstall entry.
    if (installation.ProgramName.empty()) {
        for (const std::string& key : UninstallEntriesOf(installation))
            installation.ProgramName = platform::ReadMachineValue(key, "DisplayName").value_or("");
    }
    // The link file knows the common section of a workplace added to one,
    // when that section's profiles file lists the workplace: the link file
    // and the log lie in the user section, whose user could make them name
    // any folder for an administrator's removal to clear.
    if (installation.CommonPath.empty()) {
        for (const auto& [kind, path] : installation.LogEvents) {
            if (!path.ends_with(".cmn"))
                continue;
            const TIniFile cmn(path);
            for (const std::string& section : cmn.ReadSections()) {
                TInstallation linked = installation;
                linked.CommonPath = AddBackslash(cmn.ReadString(section, "CommonFolder", ""));
                const std::string profiles = ProfilesFileOf(linked);
                if (!profiles.empty() && platform::FileExists(profiles)
                    && WorkplaceSection(TIniFile(profiles), linked))
                    installation.CommonPath = linked.CommonPath;
            }
        }
    }
    // The runs of this machine that installed the common section.
    for (TStoredJournal& journal : journals) {
        if (!journal.Outcome().empty() && InstallsCommon(journal.Header)
            && SameDirectory(journal.Header.CommonPath, installation.CommonPath)
            && !SameDirectory(journal.Header.UserPath, installation.UserPath))
            installation.Journals.push_back(std::move(journal));
    }
    // Oldest first: the first run that touched a file tells whether it was
    // there before the installation.
    std::sort(installation.Journals.begin(), installation.Journals.end(),
              [](const TStoredJournal& a, const TStoredJournal& b) { return a.Folder < b.Folder; });
    return installation;
}

std::optional<TInstallation> InstallationHolding(const std::string& path)
{
    std::string folder = platform::FullPath(path);
    for (int level = 0; level < kMaxLookUp && folder.size() > 1; ++level) {
        folder = folder.substr(0, std::max<size_t>(folder.find_last_of(platform::kPathSeparator), 1));
        if (std::optional<TInstallation> installation = FindInstallation(folder))
            return installation;
    }
    return std::nullopt;
}

TRemovalReport RemoveInstallation(const TInstallation& installation, const TRemovalOptions& options)
{
    TRemovalReport refused;
    if (const std::optional<std::string> refusal = Refusal(installation)) {
        refused.Refused = *refusal;
        return refused;
    }
    // The workplace leaves the profiles file first: a removal cut off after
    // it finds the rest again in the records.
    bool commonInUse = false;
    std::vector<std::string> unwritten;
    const std::string profilesFile = ProfilesFileOf(installation);
    if (!profilesFile.empty() && platform::FileExists(profilesFile)) {
        TIniFile profiles(profilesFile);
        try {
            if (const std::optional<std::string> section = WorkplaceSection(profiles, installation))
                profiles.EraseSection(*section);
        } catch (const std::exception&) {
            unwritten.push_back(profilesFile);
        }
        commonInUse = OtherWorkplaces(profiles);
    }
    const bool commonGoes =
        !options.KeepCommon && !installation.CommonPath.empty() && (options.RemoveCommon || !commonInUse);

    const Records records(installation);
    Remover remover(installation, commonGoes);
    remover.report.Remaining = unwritten;
    remover.RemoveFiles(records);
    RemoveStoreEntries(installation, commonGoes);
    remover.Remove(LogFileOf(installation.UserPath));
    remover.RemoveFolders(records);
    TRemovalReport report = remover.report;
    report.CommonRemoved = commonGoes;
    report.CommonInUse = !installation.CommonPath.empty() && commonInUse && !commonGoes && !options.KeepCommon;
    // The records last, and only once nothing they name remains; newest
    // first, so that the first installation's, which names the common
    // section, stays while any other does: a removal cut off (or one whose
    // journal would not go) finds the rest by it when run again.
    if (report.Remaining.empty()) {
        for (auto journal = installation.Journals.rbegin(); journal != installation.Journals.rend(); ++journal) {
            // Another workplace's journal stays its record while that
            // workplace is there.
            const bool ours = SameDirectory(journal->Header.UserPath, installation.UserPath);
            const bool othersGone = journal->Header.UserPath.empty() || !DirExists(journal->Header.UserPath);
            const bool goes =
                (ours && (!InstallsCommon(journal->Header) || commonGoes)) || (!ours && commonGoes && othersGone);
            if (goes && !RemoveJournalFolder(journal->Folder)) {
                report.Remaining.push_back(journal->Folder);
                break;
            }
        }
    }
    return report;
}

std::string RemovalReportText(const TInstallation& installation, const TRemovalReport& report)
{
    if (!report.Refused.empty())
        return report.Refused;
    const char* name = installation.ProgramName.c_str();
    const char* where = installation.UserPath.c_str();
    std::string text = Format(report.Remaining.empty() ? kRemovalDone : kRemovalIncomplete, name, where);
    const auto list = [&text](const char* title, const std::vector<std::string>& paths) {
        if (paths.empty())
            return;
        text += std::string("\r") + title;
        for (const std::string& path : paths)
            text += "\r" + path;
    };
    if (report.CommonInUse)
        text += "\r" + Format(kRemovalCommonInUse, installation.CommonPath.c_str());
    list(kRemovalKeptChanged, report.KeptChanged);
    list(kRemovalScheduled, report.Scheduled);
    list(kRemovalRemaining, report.Remaining);
    return text;
}

} // namespace norva
