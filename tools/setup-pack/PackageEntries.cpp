/*
 * Keeps package entries in the order they were added and finds them through an index of folded
 * names, so lookups ignore letter case and the kind of separator. Two helpers turn configuration
 * values into names that can be looked up: CommandProgram cuts the program out of a command line,
 * and UserSectionEntry maps it into the user section.
 */
#include "tools/setup-pack/PackageEntries.h"

#include "config/TextUtils.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/File.h"

namespace norva::setuppack {

namespace {

constexpr std::string_view kUserPathToken = "%UserPath%";

std::string Key(const std::string& name)
{
    std::string key;
    for (const std::string& component : pack::SplitEntryPath(name))
        key += (key.empty() ? "" : "\\") + pack::FoldCase(component);
    return key;
}

} // namespace

void PackageEntries::Add(Entry entry)
{
    // The index is the size before the push, so this must come first. emplace keeps the first of
    // two names that fold alike; the second is still in All().
    byName_.emplace(Key(entry.name), entries_.size());
    entries_.push_back(std::move(entry));
}

const PackageEntries::Entry* PackageEntries::Find(const std::string& name) const
{
    const auto found = byName_.find(Key(name));
    return found == byName_.end() ? nullptr : &entries_[found->second];
}

std::optional<std::string> PackageEntries::Bytes(const Entry& entry)
{
    if (entry.contents)
        return entry.contents;
    if (entry.localPath.empty())
        return std::nullopt;
    return platform::ReadPlainFile(entry.localPath);
}

std::optional<std::string> UserSectionEntry(const std::string& value)
{
    if (!value.starts_with(kUserPathToken))
        return std::nullopt;
    return "user\\" + value.substr(kUserPathToken.size());
}

std::string CommandProgram(const std::string& command)
{
    const std::string text = Trim(command);
    if (!text.empty() && text.front() == '"')
        return text.substr(1, text.find('"', 1) - 1);
    return text.substr(0, text.find_first_of(" \t"));
}

} // namespace norva::setuppack
