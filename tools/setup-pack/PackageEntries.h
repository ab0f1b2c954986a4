#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace norva::setuppack {

// The entries of a package as its checks see them: a source tree about to be
// packed, or the pack of a finished package.
class PackageEntries {
public:
    struct Entry {
        std::string name;  // as the pack stores it, "\"-separated
        bool directory = false;
        std::string place;      // how messages name it
        std::string localPath;  // a file with its bytes; empty when not at hand
        std::optional<std::string> contents;  // its bytes, when they differ from localPath's
    };

    void Add(Entry entry);
    // Looked up as the setup looks names up: letter case aside, "\" or "/"
    // separating. Null when the package holds no such entry.
    const Entry* Find(const std::string& name) const;
    const std::vector<Entry>& All() const { return entries_; }
    // The bytes of a file entry: its contents, else its local file's;
    // nothing when neither is at hand.
    static std::optional<std::string> Bytes(const Entry& entry);

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> byName_;  // folded name components joined by "\"
};

// The name of the pack entry that a configuration value below the user
// section stands for: "%UserPath%Bin\App" gives "user\Bin\App". Nothing for
// a value that does not begin with the token.
std::optional<std::string> UserSectionEntry(const std::string& value);

// The program of a command line: the quoted text at its start, else the
// text up to the first blank.
std::string CommandProgram(const std::string& command);

} // namespace norva::setuppack
