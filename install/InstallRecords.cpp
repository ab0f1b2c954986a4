#include "install/InstallRecords.h"

#include "choices/SetupType.h"
#include "config/PathUtils.h"
#include "platform/FileSystem.h"

#include <set>

namespace norva {

bool SameDirectory(const std::string& a, const std::string& b)
{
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
        if (journal.Header.ProgramKey == programKey && journal.Outcome() == kJournalOutcomeInstalled && installed
            && SameDirectory(section, directory))
            latest = std::move(journal);
    }
    return latest;
}

std::vector<TInstalledFile> InstalledFiles(const TStoredJournal& journal, bool user)
{
    std::vector<TInstalledFile> files;
    const std::string root = AddBackslash(user ? journal.Header.UserPath : journal.Header.CommonPath);
    const std::string other = user ? std::string() : AddBackslash(journal.Header.UserPath);
    if (root.empty())
        return files;
    std::set<std::string> seen;
    for (const TJournalRecord& record : journal.Records) {
        const std::optional<uint64_t> size = JournalNumber(record.Field(2));
        const std::optional<uint64_t> crc = JournalNumber(record.Field(3));
        if (record.Kind != TRecordKind::Placed || !size || !crc || *crc > UINT32_MAX
            || !record.Field(0).starts_with(root) || (!other.empty() && record.Field(0).starts_with(other))
            || !seen.insert(record.Field(0)).second)
            continue;
        files.push_back({record.Field(0), *size, static_cast<uint32_t>(*crc)});
    }
    return files;
}

} // namespace norva
