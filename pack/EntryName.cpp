/*
 * Checks the names that packs carry and turns them into the folder and file names below an
 * extraction target. The checks and the split walk a path with the same component scan, so they
 * agree on where a name begins and ends, and PlacedPath combines them into one answer.
 */
#include "pack/EntryName.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>

namespace norva::pack {

namespace {

// Empty components are visited too: "a//b" gives "a", "" and "b", and an empty path gives one
// empty component.
template <typename Visit>
void ForEachComponent(std::string_view path, Visit visit)
{
    // A plain scan: find_first_of asks memchr about every byte of a name.
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    for (auto start = path.begin();; ++start) {
        const auto end = std::find_if(start, path.end(), separator);
        visit(std::string_view(start, end));
        if (end == path.end())
            return;
        start = end;
    }
}

} // namespace

bool IsSafeRelativePath(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    bool safe = true;
    // The component must be exactly "..": "a..b" passes and "a\..\b" does not.
    ForEachComponent(path, [&](std::string_view component) { safe = safe && component != ".."; });
    return safe;
}

bool IsSafeEntryName(std::string_view name)
{
    // front() is undefined on an empty view, so the empty test stands first.
    return !name.empty() && name.front() != '\\' && name.front() != '/' && IsSafeRelativePath(name);
}

std::vector<std::string> SplitEntryPath(std::string_view path)
{
    std::vector<std::string> components;
    ForEachComponent(path, [&](std::string_view component) {
        if (!component.empty() && component != ".")
            components.emplace_back(component);
    });
    return components;
}

std::optional<std::vector<std::string>> PlacedPath(std::string_view name, std::string_view path, bool directory)
{
    if (!IsSafeEntryName(name) || !IsSafeRelativePath(path))
        return std::nullopt;
    std::vector<std::string> components = SplitEntryPath(path);
    if (components.empty() && !directory)
        return std::nullopt;
    // A name too long to be made would fail half way, a folder or a decoded
    // file late.
    if (!std::all_of(components.begin(), components.end(), platform::NameFits))
        return std::nullopt;
    return components;
}

} // namespace norva::pack
