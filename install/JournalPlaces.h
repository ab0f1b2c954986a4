#pragma once

#include "install/JournalRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

// Where the undo of a journal may change anything. A journal read back is
// outside input: damaged or planted, it must not make an undo remove or
// write anything but what its run could have changed. Those are:
// - the files below a target directory of the run that holds this journal's
//   mark (put there by this user on this machine);
// - desktop entries, directory entries and menu files below the current
//   user's shell folders (applications, desktop, directory entries, menu
//   merges), which the run's shortcuts use;
// - the machine-store keys of the run's product: its remembered paths and
//   its uninstall entry;
// - empty folders that the run made to hold a target or a shell folder (the
//   folder itself and the folders above it).
// Paths must be absolute and plain (no ".", ".." or empty names) and may not
// pass through a link below the place's folder.
// Whether the path lies below the root (absolute and plain: no ".", ".." or
// empty names) without passing through a link below the root.
bool LiesWithin(const std::string& path, const std::string& root);

// The shell's folders where a run's shortcuts and menu folders go: the
// Programs menu, the desktop, the quick-launch bar and the menus' own
// folders, those the system has.
std::vector<std::string> ShortcutFolders();

class TJournalPlaces {
public:
    TJournalPlaces(const TJournalHeader& header, const std::string& journalFolder);

    // Whether a file (or link) at the path may be removed or written.
    bool HoldsFile(const std::string& path) const;
    // Whether an empty folder at the path may be removed.
    bool HoldsFolder(const std::string& path) const;
    // Whether a folder record names a target or a shell folder, or a folder
    // above one.
    bool HoldsAnchorFolder(const std::string& path) const;
    bool HoldsKey(const std::string& key) const;
    // The full path of a copy the journal names; nothing for a name that is
    // no copy of this journal's folder.
    std::optional<std::string> CopyPath(const std::string& name) const;
    // The targets that hold this journal's mark.
    const std::vector<std::string>& MarkedTargets() const { return marked_; }

private:
    struct Place {
        std::string root;  // without a trailing separator
        bool shellFolder = false;
    };
    const Place* PlaceOf(const std::string& path) const;

    std::string journalFolder_;
    std::vector<Place> places_;
    std::vector<std::string> marked_;
    // The targets and shell folders, which the run may have made.
    std::vector<std::string> anchors_;
    std::vector<std::string> keys_;
};

} // namespace norva
