#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norva {

class TLZMAFileInfo;

// What the setup archive is about to change on disk, told before it touches
// any of it, so that a journal can record it first.
struct TExtractionIntent {
    // A file entry's target.
    struct File {
        // The name it will take, spelled as found on disk or as the pack
        // spells it where nothing is there yet.
        std::string Target;
        // Its temporary name in the same folder.
        std::string Temporary;
        // The identity (inode) of what the target names now, which the
        // extraction will move to a backup name; none when nothing is there.
        std::optional<uint64_t> Replaced;
        // The entry's size and CRC-32, what the installed file will hold.
        uint64_t Size = 0;
        uint32_t Crc = 0;
    };
    // Folders the extraction may create, outer ones first; each path ends
    // with a separator.
    std::vector<std::string> Folders;
    std::vector<File> Files;
};

// Where the setup archive tells a journal what its extraction will do and
// what it did, without knowing the journal. Called on the extracting thread.
class TExtractionJournal {
public:
    virtual ~TExtractionJournal() = default;
    // Before the first change of the items: when it returns, what it records
    // must survive a crash or a power loss. An exception stops the
    // extraction before these items are touched.
    virtual void WillExtract(const TExtractionIntent& intent) = 0;
    // A file took its name; backupName holds what it replaced (empty for none).
    virtual void Extracted(const std::string& target, const std::string& backupName, const TLZMAFileInfo& entry) = 0;
};

} // namespace norva
