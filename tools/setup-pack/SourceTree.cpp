#include "tools/setup-pack/SourceTree.h"

#include "pack/TextCase.h"
#include "platform/Errors.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <algorithm>
#include <map>

namespace norva::setuppack {

namespace {

// A pack compares names without regard to letter case and separates them
// with "\": names that differ only in case, or hold a "\", would lose files.
void CheckNamesFit(const std::string& dir, const std::vector<platform::DirectoryEntry>& entries)
{
    std::map<std::string, const std::string*> folded;
    for (const auto& entry : entries) {
        const std::string path = dir + platform::kPathSeparator + entry.name;
        if (entry.name.find('\\') != std::string::npos)
            throw Exception(Format("Name holds a backslash, which packs take for a separator: %s", path.c_str()));
        const auto [other, fresh] = folded.emplace(pack::FoldCase(entry.name), &entry.name);
        if (!fresh)
            throw Exception(Format("Names differ only in letter case, a pack can hold only one: %s and %s",
                                   (dir + platform::kPathSeparator + *other->second).c_str(), path.c_str()));
    }
}

// The size of a file that can be packed; anything but a regular file (a FIFO
// would never end, a device might not either) is refused before reading.
uint64_t RegularFileSize(const std::string& path)
{
    const platform::File file = platform::File::Open(path, platform::OpenMode::Read);
    if (!file.IsOpen())
        throw Exception(Format("Cannot open %s", path.c_str()));
    if (!file.IsRegular())
        throw Exception(Format("Only regular files and directories are packed: %s", path.c_str()));
    return static_cast<uint64_t>(std::max<int64_t>(file.Size(), 0));
}

void Collect(const std::string& dir, const std::string& prefix, const std::string& skip, SourceTree& out)
{
    auto entries = platform::ListDirectory(dir);
    if (!entries)
        throw Exception(Format("Cannot read directory %s", dir.c_str()));
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    CheckNamesFit(dir, *entries);
    for (const auto& entry : *entries) {
        TPackItem item;
        item.sourcePath = dir + platform::kPathSeparator + entry.name;
        if (platform::FullPath(item.sourcePath) == skip)
            continue;
        item.name = prefix + entry.name;
        item.attributes = entry.attributes;
        item.directory = (entry.attributes & platform::faDirectory) != 0;
        item.dosDateTime = platform::GetDosDateTime(item.sourcePath).value_or(0);
        // Listing does not follow links; a linked directory would be packed
        // as an unreadable file, and following it could loop.
        if (!item.directory && platform::DirectoryExists(item.sourcePath))
            throw Exception(Format("Links to directories are not packed: %s", item.sourcePath.c_str()));
        if (!item.directory)
            out.bytes += RegularFileSize(item.sourcePath);
        out.items.push_back(item);
        if (item.directory)
            Collect(item.sourcePath, item.name + "\\", skip, out);
    }
}

} // namespace

SourceTree CollectSourceTree(const std::string& root, const std::string& skip)
{
    if (!platform::DirectoryExists(root))
        throw Exception(Format("Directory not found: %s", root.c_str()));
    SourceTree tree;
    Collect(platform::FullPath(root), "", platform::FullPath(skip), tree);
    return tree;
}

} // namespace norva::setuppack
