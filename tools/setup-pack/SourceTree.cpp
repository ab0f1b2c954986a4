#include "tools/setup-pack/SourceTree.h"

#include "platform/Errors.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <algorithm>

namespace norva::setuppack {

namespace {

void Collect(const std::string& dir, const std::string& prefix, const std::string& skip, std::vector<SourceItem>& out)
{
    auto entries = platform::ListDirectory(dir);
    if (!entries)
        throw Exception(Format("Cannot read directory %s", dir.c_str()));
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& entry : *entries) {
        SourceItem item;
        item.path = dir + platform::kPathSeparator + entry.name;
        if (platform::FullPath(item.path) == skip)
            continue;
        item.name = prefix + entry.name;
        item.attributes = entry.attributes;
        item.directory = (entry.attributes & platform::faDirectory) != 0;
        item.dosDateTime = platform::GetDosDateTime(item.path).value_or(0);
        // Listing does not follow links; a linked directory would be packed
        // as an unreadable file, and following it could loop.
        if (!item.directory && platform::DirectoryExists(item.path))
            throw Exception(Format("Links to directories are not packed: %s", item.path.c_str()));
        if (!item.directory) {
            const platform::File file = platform::File::Open(item.path, platform::OpenMode::Read);
            item.size = file.IsOpen() ? static_cast<uint64_t>(std::max<int64_t>(file.Size(), 0)) : 0;
        }
        out.push_back(item);
        if (item.directory)
            Collect(item.path, item.name + "\\", skip, out);
    }
}

} // namespace

std::vector<SourceItem> CollectSourceTree(const std::string& root, const std::string& skip)
{
    if (!platform::DirectoryExists(root))
        throw Exception(Format("Directory not found: %s", root.c_str()));
    std::vector<SourceItem> items;
    Collect(platform::FullPath(root), "", platform::FullPath(skip), items);
    return items;
}

} // namespace norva::setuppack
