#pragma once

#include "pack/LzmaArchive.h"
#include "tools/setup-pack/Problems.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace norva::setuppack {

// The times a pack stores: each source's own modification time as the local
// wall clock, or, with SOURCE_DATE_EPOCH set, that time clamped to the
// variable's and written as the wall clock of UTC, so that neither the
// machine's time zone nor a regenerated tree changes the pack.
class StoredTimes {
public:
    // From the environment; raises norva::Exception for a value that is no
    // whole number of seconds. An empty value counts as none.
    static StoredTimes FromEnvironment();
    explicit StoredTimes(std::optional<int64_t> epoch) : epoch_(epoch) {}

    bool Reproducible() const { return epoch_.has_value(); }
    // The DOS date-time to store for the file or folder.
    uint32_t Of(const std::string& path) const;

private:
    std::optional<int64_t> epoch_;
};

// What a tree gives a pack: its items with names relative to the root, each
// folder before its contents and names sorted, so that the same tree always
// gives the same pack; and the size of all its files.
struct SourceTree {
    std::vector<TPackItem> items;
    uint64_t bytes = 0;
};

// Gathers the items of a pack from folders and files, reporting every one
// that a pack cannot hold, named by its path: a folder that cannot be read,
// a link to a folder, anything that is neither a regular file nor a folder
// (FIFO, device, socket; links to files count as those files), a file that
// cannot be opened, a name that holds "\" or that Windows-1251 cannot hold
// (with the character), a name too long for a pack, two names in one folder
// that differ only in letter case, and a name that extraction refuses (one
// that begins like a drive, "C:x", once cutComponents leading names are cut,
// as the setup cuts "common\" and "user\").
class SourceCollector {
public:
    // skip: a path left out wherever it is found (the pack being written).
    SourceCollector(StoredTimes times, std::string skip, size_t cutComponents, Problems& problems);

    // The folder as an entry of the given name, then everything below it.
    void AddFolder(const std::string& path, const std::string& name);
    // Everything below the folder, named from prefix ("" or "name\").
    void AddContents(const std::string& path, const std::string& prefix);
    // One file under the given name, with entries for the folders on the way
    // that no item names yet (they get the file's time).
    void AddFile(const std::string& path, const std::string& name);
    // Whether an item of that name (letter case aside) was added.
    bool Holds(const std::string& name) const;
    // The name with its leading folders spelled as the items spell them, so
    // that a file added below them joins their folders in pack order.
    std::string Spelling(const std::string& name) const;

    // The items in pack order.
    SourceTree Take();

private:
    void AddItem(TPackItem item, const std::string& path);
    bool CheckName(const std::string& path, const std::string& entryName);

    StoredTimes times_;
    std::string skip_;
    size_t cutComponents_;
    Problems& problems_;
    SourceTree tree_;
    // Every item's name in its folded form, with the item's index.
    std::unordered_map<std::string, size_t> folded_;
};

} // namespace norva::setuppack
