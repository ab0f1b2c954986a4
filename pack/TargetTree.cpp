/*
 * Finds and creates folders below an extraction root by name without regard to case, keeping a
 * memory copy of each folder's listing in step with the disk. A TargetTree holds a chain of open
 * folders, the root first, and Resolve walks a path along it, reusing the leading part shared with
 * the previous path. Each step asks the parent TargetFolder for the existing spelling, then opens
 * or creates the child through the parent's handle. Stored dates and attributes are queued and set
 * by ApplyFixups, which has to come after the writing. ExistingSpelling runs the same lookup
 * without creating anything.
 */
#include "pack/TargetTree.h"

#include "config/PathUtils.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace norva::pack {

using platform::EntryKind;
using platform::kPathSeparator;

namespace {

std::string Join(const std::string& base, const std::string& name)
{
    // Children of the root so get a relative path without a leading separator.
    if (base.empty())
        return name;
    return base.back() == kPathSeparator ? base + name : base + kPathSeparator + name;
}

size_t Depth(const std::string& relative)
{
    // The root, an empty path, has depth 0; "a" has 1, and "a" with "b" below it has 2.
    return relative.empty() ? 0 : 1 + static_cast<size_t>(std::count(relative.begin(), relative.end(), kPathSeparator));
}

std::vector<std::string> Components(const std::string& relative)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < relative.size();) {
        // For the last component find gives npos, which min cuts to the size; start then lands
        // past the end and the loop stops.
        const size_t end = std::min(relative.find(kPathSeparator, start), relative.size());
        parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

TargetFolder::TargetFolder(platform::Directory directory, std::string path, std::string relative)
    : directory_(std::move(directory)), path_(std::move(path)), relative_(std::move(relative))
{
}

std::string TargetFolder::PathOf(const std::string& name) const
{
    return Join(path_, name);
}

std::string TargetFolder::RelativeOf(const std::string& name) const
{
    return Join(relative_, name);
}

void TargetFolder::Load()
{
    // Set before the listing is tried, so that a failed one is not repeated at every lookup.
    loaded_ = true;
    auto entries = directory_.List();
    if (!entries) {
        unlisted_ = true;
        return;
    }
    // Filling the lists from sorted entries leaves each in byte order, which Find's front() and
    // the binary search in Note rely on.
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    names_.reserve(entries->size());
    // The key is computed before the name is moved away, since C++17 evaluates the object of a
    // call ahead of its arguments.
    for (auto& entry : *entries)
        names_[FoldCase(entry.name)].push_back({std::move(entry.name), entry.kind});
}

std::optional<TargetFolder::Existing> TargetFolder::Find(const std::string& name)
{
    if (!loaded_)
        Load();
    // Without a listing the directory is asked each time, so Note and Forget have nothing to
    // maintain.
    if (unlisted_) {
        const EntryKind kind = directory_.KindOf(name);
        return kind == EntryKind::Missing ? std::nullopt : std::optional<Existing>(Existing{name, kind});
    }
    const auto found = names_.find(FoldCase(name));
    if (found == names_.end())
        return std::nullopt;
    for (const Existing& existing : found->second) {
        if (existing.name == name)
            return existing;
    }
    // With "README" and "Readme" present, "readme" finds "README", because 'E' sorts before 'e'.
    return found->second.front();
}

std::string TargetFolder::Spelling(const std::string& name)
{
    const auto existing = Find(name);
    return existing ? existing->name : name;
}

bool TargetFolder::Is(const std::string& name, const platform::FileId& file) const
{
    return directory_.IdOf(name) == file;
}

void TargetFolder::Note(const std::string& name, EntryKind kind)
{
    // A listing not yet loaded needs no note: Load will read the change from the disk.
    if (!loaded_ || unlisted_)
        return;
    auto& same = names_[FoldCase(name)];
    // Inserting at the lower bound keeps the byte order that Load set up.
    const auto at = std::lower_bound(same.begin(), same.end(), name,
                                     [](const Existing& existing, const std::string& n) { return existing.name < n; });
    if (at != same.end() && at->name == name)
        at->kind = kind;
    else
        same.insert(at, {name, kind});
}

void TargetFolder::Forget(const std::string& name)
{
    if (!loaded_ || unlisted_)
        return;
    const auto found = names_.find(FoldCase(name));
    if (found == names_.end())
        return;
    std::erase_if(found->second, [&](const Existing& existing) { return existing.name == name; });
    // An empty list must not stay behind, since Find takes the front of whatever list it meets.
    if (found->second.empty())
        names_.erase(found);
}

platform::Directory TargetFolder::OpenChild(const std::string& name, EntryKind& kind) const
{
    return directory_.OpenChild(name, kind);
}

bool TargetFolder::CreateChild(const std::string& name)
{
    if (!directory_.CreateChild(name))
        return false;
    Note(name, EntryKind::Directory);
    return true;
}

platform::File TargetFolder::CreateFile(const std::string& name, uint32_t attributes)
{
    platform::File file = directory_.CreateFile(name, attributes);
    if (file.IsOpen())
        Note(name, EntryKind::File);
    return file;
}

bool TargetFolder::Remove(const std::string& name)
{
    if (!directory_.Remove(name))
        return false;
    Forget(name);
    return true;
}

bool TargetFolder::Rename(const std::string& from, const std::string& to, bool replace)
{
    if (!directory_.Rename(from, to, replace))
        return false;
    // Find may answer with a name that differs in case, whose kind says nothing about the renamed
    // one; hence the exact comparison, with File as the fallback.
    const auto moved = Find(from);
    Forget(from);
    Forget(to);
    Note(to, moved && moved->name == from ? moved->kind : EntryKind::File);
    return true;
}

platform::Placed TargetFolder::Link(const platform::File& unnamed, const std::string& name)
{
    const platform::Placed placed = directory_.Link(unnamed, name);
    if (placed == platform::Placed::Done)
        Note(name, EntryKind::File);
    return placed;
}

platform::Placed TargetFolder::MoveIn(const platform::Directory& from, const std::string& fromName,
                                      const std::string& name, bool replace)
{
    const platform::Placed placed = from.MoveTo(fromName, directory_, name, replace);
    if (placed == platform::Placed::Done) {
        // The same handle, compared by address, means that the old name belongs to this listing
        // too. It is forgotten before the new one is noted, so a move onto the same name leaves it
        // listed.
        if (&from == &directory_)
            Forget(fromName);
        Note(name, EntryKind::File);
    }
    return placed;
}

TargetTree::TargetTree(const std::string& root) : root_(NormalRoot(root)) {}

std::string TargetTree::NormalRoot(const std::string& root)
{
    if (root.empty())
        return ".";
    const std::string stripped = StripBackslashes(root);
    if (stripped.empty())
        return std::string(1, kPathSeparator);
    // A drive's root keeps its separator: "C:" alone is the drive's current folder.
    if (stripped.size() == 2 && stripped[1] == ':')
        return stripped + kPathSeparator;
    return stripped;
}

TargetTree::~TargetTree() = default;

bool TargetTree::OpenRoot(bool create)
{
    platform::Directory root = platform::Directory::Open(root_);
    if (!root.IsOpen() && create && ForceDirs(platform::FullPath(root_)))
        root = platform::Directory::Open(root_);
    if (!root.IsOpen())
        return false;
    // The root's relative path is empty, so the relative paths of all folders below start with
    // their first component.
    chain_.push_back(std::make_unique<TargetFolder>(std::move(root), root_, std::string()));
    return true;
}

const platform::Directory* TargetTree::RootHandle(bool create)
{
    if (chain_.empty() && !OpenRoot(create))
        return nullptr;
    // Resolve never cuts the chain below one element, and the folders sit behind unique_ptr, so
    // this address survives growth of the vector.
    return &chain_.front()->Handle();
}

TargetTree::Result TargetTree::Resolve(const std::vector<std::string>& components, bool create)
{
    if (chain_.empty() && !OpenRoot(create))
        return {nullptr, create ? Problem::CannotCreate : Problem::Missing, root_};
    for (size_t depth = 0; depth < components.size(); ++depth) {
        TargetFolder& parent = *chain_[depth];
        const std::string& wanted = components[depth];
        const auto existing = parent.Find(wanted);
        // Going on with the existing spelling lets "Docs" and "docs" lead to one folder and match
        // the same chain element.
        const std::string name = existing ? existing->name : wanted;
        // After a, b, c the path a, d keeps the root and a: at depth 1 the open b is not d, so b
        // and c are closed and d is opened in their place.
        if (depth + 1 < chain_.size()) {
            if (chain_[depth + 1]->Relative() == parent.RelativeOf(name))
                continue;
            chain_.resize(depth + 1);
        }
        const std::string path = parent.PathOf(name);
        const int at = static_cast<int>(depth);
        if (existing && existing->kind == EntryKind::Link)
            return {nullptr, Problem::Link, path, at};
        if (existing && existing->kind != EntryKind::Directory)
            return {nullptr, Problem::NotDirectory, path, at};
        if (!existing) {
            if (!create)
                return {nullptr, Problem::Missing, path, at};
            if (!parent.CreateChild(name))
                return {nullptr, Problem::CannotCreate, path, at};
        }
        // The listing may be out of date by now, so the opening itself has the last word on what
        // the name is.
        EntryKind kind = EntryKind::Missing;
        platform::Directory child = parent.OpenChild(name, kind);
        if (!child.IsOpen())
            return {nullptr, kind == EntryKind::Link ? Problem::Link : Problem::NotDirectory, path, at};
        chain_.push_back(std::make_unique<TargetFolder>(std::move(child), path, parent.RelativeOf(name)));
    }
    // A path shorter than the last one leaves deeper folders open up to here. Closing them makes
    // the chain's last element the folder asked for, and ends the life of earlier results that
    // pointed to them.
    chain_.resize(components.size() + 1);
    return {chain_.back().get(), Problem::None, {}};
}

void TargetTree::AddFixup(const std::string& relative, uint32_t dosDateTime, uint32_t attributes)
{
    fixups_.push_back({relative, dosDateTime, attributes});
}

void TargetTree::ApplyFixups()
{
    // Being stable, the sort keeps the order of adding within a depth, so of two fixups for one
    // folder the later takes effect.
    std::stable_sort(fixups_.begin(), fixups_.end(),
                     [](const Fixup& a, const Fixup& b) { return Depth(a.relative) > Depth(b.relative); });
    for (const Fixup& fixup : fixups_) {
        const Result found = Resolve(Components(fixup.relative), false);
        if (found.folder == nullptr)
            continue;
        found.folder->SetDosDateTime(fixup.dosDateTime);
        found.folder->SetAttributes(fixup.attributes);
    }
    fixups_.clear();
}

std::string ExistingSpelling(const std::string& root, const std::string& path)
{
    // Joining an empty name puts a separator at the end if there is none, so root "out" does not
    // claim a path that begins with "output".
    const std::string base = Join(TargetTree::NormalRoot(root), "");
    if (root.empty() || !path.starts_with(base) || path.back() == kPathSeparator)
        return path;
    const std::string rest = path.substr(base.size());
    if (!IsSafeRelativePath(rest))
        return path;
    std::vector<std::string> folders = SplitEntryPath(rest);
    if (folders.empty())
        return path;
    const std::string name = folders.back();
    folders.pop_back();
    // The deepest of the folders that exists; a link or a file on the way
    // leaves the path as it is.
    TargetTree tree(root);
    size_t existing = 0;
    // Tries the root alone, then one more folder each round. If "Sub" exists and the folders are
    // "sub" and "new", counts 0 and 1 succeed and 2 is missing; the step back below gives 1, and
    // the result is spelled with "Sub" and then "new". When all exist, the loop ends at 3 and the
    // step back gives 2, the full number.
    for (; existing <= folders.size(); ++existing) {
        const TargetTree::Result found = tree.Resolve({folders.begin(), folders.begin() + existing}, false);
        if (found.problem != TargetTree::Problem::None && found.problem != TargetTree::Problem::Missing)
            return path;
        if (found.folder == nullptr)
            break;
    }
    if (existing == 0)
        return path;
    --existing;
    // Resolved again because a folder pointer is good only until the next Resolve; the chain still
    // holds this folder, so it need not be reopened.
    TargetFolder& folder = *tree.Resolve({folders.begin(), folders.begin() + existing}, false).folder;
    if (existing == folders.size())
        return folder.PathOf(folder.Spelling(name));
    std::string spelled = folder.Path();
    for (size_t i = existing; i < folders.size(); ++i)
        spelled = Join(spelled, folders[i]);
    return Join(spelled, name);
}

} // namespace norva::pack
