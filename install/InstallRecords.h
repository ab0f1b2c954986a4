#pragma once

#include "install/JournalStore.h"
#include "pack/Crc32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// The closed journals of this user's runs as the record of what an
// installation holds.

// The journal of the newest run of the product that installed a section
// into the directory (its run's user path with user set, else its common
// path; compared as canonical paths) and ended successfully; nothing when
// no run here did.
std::optional<TStoredJournal> LatestInstallation(const std::string& programKey, const std::string& directory,
                                                 bool user);

// A file that a run's extraction installed, as the pack described it.
struct TInstalledFile {
    std::string Path;
    uint64_t Size = 0;
    uint32_t Crc = 0;
};

// The files the journal's extraction installed below the directory that
// its header names (common path, or user path with user set), each once; a
// user section inside the common section is not the common section's.
std::vector<TInstalledFile> InstalledFiles(const TStoredJournal& journal, bool user);

// What an extraction intent says its file will hold; nothing for damaged fields.
std::optional<pack::TFileSum> IntentSum(const TJournalRecord& intent);

// Whether two directories are one, as the file system sees them.
bool SameDirectory(const std::string& a, const std::string& b);

} // namespace norva
