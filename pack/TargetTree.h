#pragma once

#include "platform/File.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace norva::pack {

// One open directory below an extraction root, with the names it holds.
// Names are looked up without regard to letter case: the exact spelling wins,
// else the first (in byte order) of the names that differ from it only in
// case. The listing is read once and kept true by the changes made here.
class TargetFolder {
public:
    struct Existing {
        std::string name;
        platform::EntryKind kind = platform::EntryKind::Other;
    };

    TargetFolder(platform::Directory directory, std::string path, std::string relative);

    // The native path, for messages and records, and the path below the root.
    const std::string& Path() const { return path_; }
    const std::string& Relative() const { return relative_; }
    std::string PathOf(const std::string& name) const;
    std::string RelativeOf(const std::string& name) const;

    std::optional<Existing> Find(const std::string& name);
    // The existing spelling of a name, else the name as given.
    std::string Spelling(const std::string& name);
    // Whether the name (not followed if a link) is that very file.
    bool Is(const std::string& name, const platform::FileId& file) const;

    // The open directory itself, for files made in it that have no name yet
    // (see NewFile); other threads may use it so, since that changes no name.
    const platform::Directory& Handle() const { return directory_; }

    // The platform operations (link policy in platform/File.h), keeping the
    // listing in step.
    platform::Directory OpenChild(const std::string& name, platform::EntryKind& kind) const;
    bool CreateChild(const std::string& name);
    platform::File CreateFile(const std::string& name, uint32_t attributes);
    bool Remove(const std::string& name);
    bool Rename(const std::string& from, const std::string& to, bool replace);
    // Gives a file without a name the name here.
    platform::Placed Link(const platform::File& unnamed, const std::string& name);
    // Moves a file in from a directory (this folder's own handle or another
    // on the same file system) under the name.
    platform::Placed MoveIn(const platform::Directory& from, const std::string& fromName, const std::string& name,
                            bool replace);
    bool SetDosDateTime(uint32_t dosDateTime) const { return directory_.SetDosDateTime(dosDateTime); }
    bool SetAttributes(uint32_t attributes) const { return directory_.SetAttributes(attributes); }

private:
    void Load();
    void Note(const std::string& name, platform::EntryKind kind);
    void Forget(const std::string& name);

    platform::Directory directory_;
    std::string path_;
    std::string relative_;
    bool loaded_ = false;
    // An unreadable listing: names are then looked up as spelled.
    bool unlisted_ = false;
    std::unordered_map<std::string, std::vector<Existing>> names_;  // by folded name, in byte order
};

// A new file under a name of its own, removed unless it is kept.
class PendingFile {
public:
    PendingFile(TargetFolder& folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    ~PendingFile() { Remove(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    void Keep() { done_ = true; }
    void Remove()
    {
        if (!done_)
            folder_.Remove(name_);
        done_ = true;
    }

private:
    TargetFolder& folder_;
    std::string name_;
    bool done_ = false;
};

// An extraction root and the folders below it. The root is the caller's and
// is opened by its path (it may be a link, and is created with its parents
// when needed); every folder below it is reached from its parent without
// following links and resolved without regard to letter case. The folders of
// the last path stay open, so entries in tree order open each folder once.
class TargetTree {
public:
    enum class Problem { None, Missing, Link, NotDirectory, CannotCreate };
    struct Result {
        TargetFolder* folder = nullptr;  // valid until the next Resolve
        Problem problem = Problem::None;
        std::string failedPath;  // the path that was missing, a link, no directory or not creatable
        // Which component failedPath is, counted from 0; -1 for the root.
        int failedDepth = -1;
    };

    explicit TargetTree(const std::string& root);
    // The form in which Root() gives a root: no trailing separator, "." for
    // an empty one.
    static std::string NormalRoot(const std::string& root);
    TargetTree(const TargetTree&) = delete;
    TargetTree& operator=(const TargetTree&) = delete;
    ~TargetTree();

    const std::string& Root() const { return root_; }
    // The root folder's handle, opened (with create, made) when needed; it
    // stays open for the tree's whole life. Null when it cannot be opened.
    const platform::Directory* RootHandle(bool create);

    // The folder that the components name below the root; with create,
    // missing folders (the root included) are made, spelled as given.
    Result Resolve(const std::vector<std::string>& components, bool create);

    // A folder's stored date and attributes (the folder given by its path
    // below the root), applied by ApplyFixups: writing files into a folder
    // would move a date set at once.
    void AddFixup(const std::string& relative, uint32_t dosDateTime, uint32_t attributes);
    // Deepest folders first, so that setting a date touches no parent's;
    // failures are passed over.
    void ApplyFixups();

private:
    struct Fixup {
        std::string relative;
        uint32_t dosDateTime = 0;
        uint32_t attributes = 0;
    };

    bool OpenRoot(bool create);

    std::string root_;
    std::vector<std::unique_ptr<TargetFolder>> chain_;  // the root, then each folder of the last path
    std::vector<Fixup> fixups_;
};

// A path below the root spelled as the file system has it, as far as it
// exists: each name below the root is looked up as extraction looks it up
// (without regard to letter case, never through a link), so a file that a
// pack put there is found by the name the pack gives it, and a new file goes
// into the folder that the pack's files went to. Names that nothing has yet
// keep their spelling; the path as given when it does not lie below the root
// or leads through a link or a file.
std::string ExistingSpelling(const std::string& root, const std::string& path);

} // namespace norva::pack
