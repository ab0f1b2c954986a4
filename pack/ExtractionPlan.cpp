#include "pack/ExtractionPlan.h"

#include "pack/TextCase.h"

namespace norva::pack {

bool PlannedTree::Place(const std::vector<std::string>& path, bool directory)
{
    if (path.empty())
        return directory;
    std::string key;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        key += FoldCase(path[i]);
        const auto found = placed_.find(key);
        if (found != placed_.end() && !found->second)
            return false;
        key += kSeparator;
    }
    key += FoldCase(path.back());
    // The key itself, or the first path below it when an entry placed there
    // made a folder of it: no key lies between the two.
    const auto next = placed_.lower_bound(key);
    if (next != placed_.end() && next->first == key)
        return next->second == directory;
    if (next != placed_.end() && next->first.size() > key.size() && next->first.starts_with(key)
        && next->first[key.size()] == kSeparator)
        return directory;
    placed_.emplace_hint(next, std::move(key), directory);
    return true;
}

} // namespace norva::pack
