/*
 * Answers from the stored journals which run last installed a section into a directory and which
 * files that run placed there. LatestInstallation picks the journal, and InstalledFiles then pairs
 * its intent records with the placed records that follow them. Both take the same user flag, which
 * selects the section.
 */
#include "install/InstallRecords.h"

#include "choices/SetupType.h"
#include "config/PathUtils.h"
#include "platform/FileSystem.h"

#include <map>
#include <set>

namespace norva {

bool SameDirectory(const std::string& a, const std::string& b)
{
    // Empty names match nothing, not even each other, so a journal without the wanted path is
    // never a hit.
    return !a.empty() && !b.empty()
           && platform::CanonicalPath(StripBackslashes(a)) == platform::CanonicalPath(StripBackslashes(b));
}

std::optional<TStoredJournal> LatestInstallation(const std::string& programKey, const std::string& directory,
                                                 bool user)
{
    std::optional<TStoredJournal> latest;
    for (TStoredJournal& journal : StoredJournals()) {
        const std::string& section = user ? journal.Header.UserPath : journal.Header.CommonPath;
        // A run that only added a workplace installed nothing into the common section.
        const bool installed = user || Traits(static_cast<TSetupType>(journal.Header.SetupType)).ExtractsCommon;
        // A later match replaces an earlier one, so the result is the newest only while
        // StoredJournals lists the oldest first.
        if (journal.Header.ProgramKey == programKey && journal.Outcome() == kJournalOutcomeInstalled && installed
            && SameDirectory(section, directory))
            latest = std::move(journal);
    }
    return latest;
}

std::optional<pack::TFileSum> IntentSum(const TJournalRecord& intent)
{
    const std::optional<uint64_t> size = JournalNumber(intent.Field(3));
    // A larger checksum would be cut by the cast: 4294967296 would become 0.
    const std::optional<uint64_t> crc = JournalNumber(intent.Field(4));
    if (intent.Kind != TRecordKind::Intent || !size || !crc || *crc > UINT32_MAX)
        return std::nullopt;
    return pack::TFileSum{*size, static_cast<uint32_t>(*crc)};
}

std::vector<TInstalledFile> InstalledFiles(const TStoredJournal& journal, bool user)
{
    std::vector<TInstalledFile> files;
    // The closing separator makes the prefix test stop at a directory boundary: "/opt/app/" does
    // not match "/opt/app2/x".
    const std::string root = AddBackslash(user ? journal.Header.UserPath : journal.Header.CommonPath);
    const std::string other = user ? std::string() : AddBackslash(journal.Header.UserPath);
    if (root.empty())
        return files;
    std::set<std::string> seen;
    std::map<std::string, pack::TFileSum> intended;
    for (const TJournalRecord& record : journal.Records) {
        const std::string& path = record.Field(0);
        if (const std::optional<pack::TFileSum> sum = IntentSum(record))
            intended[path] = *sum;
        // A placed file counts only after an intent for the same path. The insertion into seen
        // stands last, so that only paths passing the other tests are marked, and the first
        // placing supplies the size and checksum.
        if (record.Kind != TRecordKind::Placed || !intended.contains(path) || !path.starts_with(root)
            || (!other.empty() && path.starts_with(other)) || !seen.insert(path).second)
            continue;
        files.push_back({path, intended[path].Size, intended[path].Crc});
    }
    return files;
}

} // namespace norva
