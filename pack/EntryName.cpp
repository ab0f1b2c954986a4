#include "pack/EntryName.h"

#include <algorithm>
#include <cctype>

namespace norva::pack {

namespace {

template <typename Visit>
void ForEachComponent(std::string_view path, Visit visit)
{
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("\\/", start), path.size());
        visit(path.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

bool IsSafeRelativePath(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    bool safe = true;
    ForEachComponent(path, [&](std::string_view component) { safe = safe && component != ".."; });
    return safe;
}

bool IsSafeEntryName(std::string_view name)
{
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

} // namespace norva::pack
