/*
 * Decides whether a path or machine-store key named by a journal record lies where that journal's
 * run could have made changes. The constructor turns the run's header into places, anchors and
 * keys, and the Holds queries are answered from those lists. To lie in a place, a path must be
 * plain, be below its root by text, and then pass a walk over the real folders for links. That
 * walk is repeated for each query, while the target marks are read only at construction.
 */
#include "install/JournalPlaces.h"

#include "config/DefaultPaths.h"
#include "config/PathUtils.h"
#include "install/TargetMark.h"
#include "install/steps/UninstallEntry.h"
#include "pack/EntryName.h"
#include "pack/TargetTree.h"
#include "pack/TextCase.h"
#include "platform/FileSystem.h"
#include "platform/ShellFolders.h"
#include "platform/Shortcuts.h"

#include <algorithm>

namespace norva {

namespace {

// Absolute, without "." or ".." or empty names, without a separator at the end.
std::optional<std::string> PlainPath(const std::string& path)
{
    const std::string stripped = StripBackslashes(path);
    const size_t root = platform::RootLength(stripped);
    if (root == 0)
        return std::nullopt;
    // The path is built again from its names and compared with its own text, so a spelling that
    // the split tidies up is refused, not corrected.
    std::string rebuilt = stripped.substr(0, root);
    for (const std::string& name : pack::SplitEntryPath(stripped.substr(root))) {
        if (name == "..")
            return std::nullopt;
        rebuilt = AddBackslash(rebuilt) + name;
    }
    if (rebuilt != stripped)
        return std::nullopt;
    return stripped;
}

bool IsBelow(const std::string& path, const std::string& root)
{
    // The separator at the end keeps /opt/app2 from counting as below /opt/app, and the size test
    // leaves out the folder itself.
    const std::string folder = AddBackslash(root);
    return path.size() > folder.size() && path.starts_with(folder);
}

// No folder between the root and the path's own name is a link, and those
// that exist are spelled as the path spells them.
bool ReachedWithoutLinks(const std::string& root, const std::string& path)
{
    // Dropping the last name needs at least one below the root, which LiesWithin makes sure of by
    // asking IsBelow first.
    std::vector<std::string> folders = pack::SplitEntryPath(path.substr(root.size()));
    folders.pop_back();
    pack::TargetTree tree(root);
    // For b/c/f below the root this checks the root, b and b/c; f itself may be a link.
    for (size_t depth = 0; depth <= folders.size(); ++depth) {
        const std::vector<std::string> part(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(depth));
        const pack::TargetTree::Result found = tree.Resolve(part, false);
        // Nothing can lie below a missing folder, so no link can be met further down.
        if (found.problem == pack::TargetTree::Problem::Missing)
            return true;
        if (found.folder == nullptr)
            return false;
        std::string spelled = root;
        for (const std::string& name : part)
            spelled = AddBackslash(spelled) + name;
        if (found.folder->Path() != spelled)
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string> ShortcutFolders()
{
    std::vector<std::string> folders = platform::MenuFolderPlaces();
    for (std::string folder : {platform::ProgramsFolder(), platform::DesktopFolder(), platform::QuickLaunchFolder()}) {
        if (!folder.empty())
            folders.push_back(std::move(folder));
    }
    return folders;
}

bool LiesWithin(const std::string& path, const std::string& root)
{
    const std::optional<std::string> plain = PlainPath(path);
    const std::optional<std::string> plainRoot = PlainPath(root);
    return plain && plainRoot && IsBelow(*plain, *plainRoot) && ReachedWithoutLinks(*plainRoot, *plain);
}

TJournalPlaces::TJournalPlaces(const TJournalHeader& header, const std::string& journalFolder)
    : journalFolder_(journalFolder)
{
    for (const std::string& target : header.Targets()) {
        const std::optional<std::string> root = PlainPath(target);
        if (!root)
            continue;
        // A target is an anchor even without a mark: its empty folder may go, but its files are
        // held only if the mark names this very journal.
        anchors_.push_back(*root);
        const std::optional<TTargetMark> mark = ReadTargetMark(*root);
        if (mark && mark->Journal == journalFolder && IsOwnMark(*mark)) {
            places_.push_back({*root, false});
            marked_.push_back(target);
        }
    }
    for (const std::string& folder : ShortcutFolders()) {
        if (const std::optional<std::string> root = PlainPath(folder)) {
            places_.push_back({*root, true});
            anchors_.push_back(*root);
        }
    }
    for (const std::string& key : {RememberedPathsKey(header.RegistryFolder),
                                   header.ProgramKey.empty() ? std::string() : UninstallKey(header.ProgramKey)}) {
        if (!key.empty())
            keys_.push_back(key);
    }
}

const TJournalPlaces::Place* TJournalPlaces::PlaceOf(const std::string& path) const
{
    const std::optional<std::string> plain = PlainPath(path);
    if (!plain)
        return nullptr;
    // Targets stand before the shell folders in the list, so a path below both is judged as a
    // target's, free of the shortcut limit.
    for (const Place& place : places_) {
        if (LiesWithin(*plain, place.root))
            return &place;
    }
    return nullptr;
}

bool TJournalPlaces::HoldsFile(const std::string& path) const
{
    const Place* place = PlaceOf(path);
    // PlainPath drops a separator at the end, so the path as given is looked at again: /opt/app/f/
    // is no file.
    return place != nullptr && path.back() != platform::kPathSeparator && (!place->shellFolder || platform::IsShortcutFile(path));
}

bool TJournalPlaces::HoldsFolder(const std::string& path) const
{
    return PlaceOf(path) != nullptr || HoldsAnchorFolder(path);
}

bool TJournalPlaces::HoldsAnchorFolder(const std::string& path) const
{
    const std::optional<std::string> plain = PlainPath(path);
    return plain && std::any_of(anchors_.begin(), anchors_.end(), [&](const std::string& anchor) {
               // With /opt/vendor/app as an anchor, /opt/vendor passes, but /opt/vendor/app/data
               // does not.
               return anchor == *plain || IsBelow(anchor, *plain);
           });
}

bool TJournalPlaces::HoldsKey(const std::string& key) const
{
    return std::any_of(keys_.begin(), keys_.end(), [&](const std::string& known) { return pack::SameText(known, key); });
}

std::optional<std::string> TJournalPlaces::CopyPath(const std::string& name) const
{
    // copy-12 passes; copy-, copy-1x and names with a separator do not, so the result stays
    // directly in the journal's folder.
    if (!name.starts_with("copy-") || name.find(platform::kPathSeparator) != std::string::npos
        || !JournalNumber(name.substr(5)))
        return std::nullopt;
    return AddBackslash(journalFolder_) + name;
}

} // namespace norva
